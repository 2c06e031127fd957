/*
 * Builds the four charts of one gain mode from its measured points and, when the analysis produced
 * figures, from its results. One pass over the points fills the measured series. The fitted and
 * modelled lines are added only when the results are valid and their saturation index lies within
 * the points, which also keeps points[r.nSaturationPoint] in range. The series are then moved into
 * charts in the order of PhotonTransferCharts' members: transfer, linearity, deviation, snr.
 */
#include "PhotonTransferCharts.h"

#include "NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kModelSamples = 40;
constexpr char kTime[] = "integration time (\u00b5s)";
constexpr char kSignal[] = "mean above dark \u03bcy \u2212 \u03bcy.dark (DN)";

double Signal(const PhotonTransferPoint& point) {
    return point.dMean - point.dDarkMean;
}

} // namespace

PhotonTransferCharts MakePhotonTransferCharts(const std::vector<PhotonTransferPoint>& points,
                                              const PhotonTransferResults* pResults) {
    ChartSeries bright{"bright", SeriesRole::Measured, {}};
    ChartSeries dark{"dark", SeriesRole::Secondary, {}};
    ChartSeries gainFit{"", SeriesRole::Fit, {}};
    ChartSeries signal{"signal", SeriesRole::Measured, {}};
    ChartSeries linearityFit{"fitted line", SeriesRole::Fit, {}};
    ChartSeries deviation{"deviation", SeriesRole::Measured, {}};
    ChartSeries snr{"SNR", SeriesRole::Measured, {}};
    ChartSeries snrModel{"shot and dark noise", SeriesRole::Fit, {}};

    const bool bFits = pResults != nullptr && pResults->bValid && !points.empty() &&
                       pResults->nSaturationPoint < points.size();
    const bool bSaturation = pResults != nullptr && pResults->bSaturationReached &&
                             pResults->nSaturationPoint < points.size();
    // With saturation reached, the SNR series takes the points up to and including it. For
    // example, 10 points with saturation at index 6 give indices 0 to 6, seven points.
    const std::size_t nUpToSaturation =
        bSaturation ? pResults->nSaturationPoint + 1 : points.size();

    for (std::size_t i = 0; i < points.size(); ++i) {
        const PhotonTransferPoint& p = points[i];
        bright.points.push_back({p.dMean, p.dVariance});
        // A run still going leaves the dark values 0 until they are measured, so such points are
        // kept off the dark series.
        if (p.dDarkMean > 0 || p.dDarkVariance > 0)
            dark.points.push_back({p.dDarkMean, p.dDarkVariance});
        signal.points.push_back({p.dExposureUs, Signal(p)});
        if (i < nUpToSaturation && p.dVariance > 0)
            snr.points.push_back({Signal(p), PointSnr(p)});
    }
    if (bFits) {
        const PhotonTransferResults& r = *pResults;
        const PhotonTransferPoint& first = points.front();
        const double dTop = kGainFitTop * r.dSaturationDn;
        gainFit.strName = "K = " + FixedNumber(r.dSystemGain, 4) + " DN/e-";
        // The gain line starts at the shortest time's dark point and rises with slope K over dTop
        // DN. With K = 0.5 and dTop = 2000, it ends 2000 DN to the right and 1000 DN² above the
        // dark.
        gainFit.points = {{first.dDarkMean, first.dDarkVariance},
                          {first.dDarkMean + dTop, first.dDarkVariance + r.dSystemGain * dTop}};

        const auto fit = [&r](double t) {
            return r.dLinearityOffsetDn + r.dLinearitySlopeDnPerUs * t;
        };
        const double t0 = first.dExposureUs;
        // bFits has already checked that nSaturationPoint indexes points, so this end is in range.
        const double t1 = points[r.nSaturationPoint].dExposureUs;
        linearityFit.points = {{t0, fit(t0)}, {t1, fit(t1)}};
        for (const LinearityPoint& point : r.linearity)
            deviation.points.push_back({point.dExposureUs, point.dDeviationPercent});

        // The model from the least signal measured up to saturation, evenly
        // over the logarithmic axis.
        double dLow = r.dSaturationDn;
        // If no point up to saturation has a positive signal, dLow stays at saturation and every
        // model sample lands on that one value.
        for (std::size_t i = 0; i < nUpToSaturation; ++i)
            if (Signal(points[i]) > 0)
                dLow = std::min(dLow, Signal(points[i]));
        for (int i = 0; i <= kModelSamples; ++i) {
            // The samples are spaced geometrically, 41 of them as i runs 0 to 40. With dLow = 10
            // and saturation 1000, i = 20 gives 10 · 100^0.5 = 100.
            const double mu = dLow * std::pow(r.dSaturationDn / dLow, double(i) / kModelSamples);
            // With a dark variance of 4 DN², K = 0.5 and mu = 100, the model SNR is 100 / √54 ≈
            // 13.6.
            snrModel.points.push_back(
                {mu, mu / std::sqrt(first.dDarkVariance + r.dSystemGain * mu)});
        }
    }
    return {MakeChart("Photon transfer", LinearAxis("mean \u03bcy (DN)"),
                      LinearAxis("temporal variance \u03c3\u00b2y (DN\u00b2)"),
                      {std::move(bright), std::move(dark), std::move(gainFit)}),
            MakeChart("Linearity", LinearAxis(kTime), LinearAxis(kSignal),
                      {std::move(signal), std::move(linearityFit)}),
            MakeChart("Deviation from the fit", LinearAxis(kTime), LinearAxis("deviation (%)"),
                      {std::move(deviation)}),
            MakeChart("Signal-to-noise ratio", LogarithmicAxis(kSignal), LogarithmicAxis("SNR"),
                      {std::move(snr), std::move(snrModel)})};
}
