/*
 * Turns one gain mode's points and analysis results into the named series that the photon
 * transfer, linearity, deviation and SNR plots are drawn from. The measured series are filled from
 * the points in one pass. Without valid results whose saturation index lies within the points, the
 * function returns at that stage. The gain, linearity, deviation and model series are then left
 * empty, and the gain line unnamed. Otherwise those series are computed from the results and the
 * first point's dark.
 */
#include "PhotonTransferPlots.h"

#include "ReportFormat.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kModelSamples = 40;

double Signal(const PhotonTransferPoint& point) {
    return point.dMean - point.dDarkMean;
}

} // namespace

PhotonTransferPlots MakePhotonTransferPlots(const std::vector<PhotonTransferPoint>& points,
                                            const PhotonTransferResults* pResults) {
    // The names follow PhotonTransferPlots' member order: bright, dark, gainFit, signal,
    // linearityFit, deviation, snr, snrModel.
    PhotonTransferPlots plots{{"bright", {}}, {"dark", {}},        {"", {}},
                              {"signal", {}}, {"fitted line", {}}, {"deviation", {}},
                              {"SNR", {}},    {"shot and dark noise", {}}};
    const bool bFits = pResults != nullptr && pResults->bValid && !points.empty() &&
                       pResults->nSaturationPoint < points.size();
    const bool bSaturation = pResults != nullptr && pResults->bSaturationReached &&
                             pResults->nSaturationPoint < points.size();
    const std::size_t nUpToSaturation =
        bSaturation ? pResults->nSaturationPoint + 1 : points.size();

    for (std::size_t i = 0; i < points.size(); ++i) {
        const PhotonTransferPoint& p = points[i];
        plots.bright.points.push_back({p.dMean, p.dVariance});
        if (p.dDarkMean > 0 || p.dDarkVariance > 0)
            plots.dark.points.push_back({p.dDarkMean, p.dDarkVariance});
        plots.signal.points.push_back({p.dExposureUs, Signal(p)});
        if (i < nUpToSaturation && p.dVariance > 0)
            plots.snr.points.push_back({Signal(p), PointSnr(p)});
    }
    // Returning here leaves gainFit, linearityFit, deviation and snrModel without points, and
    // gainFit without a name.
    if (!bFits)
        return plots;

    const PhotonTransferResults& r = *pResults;
    const PhotonTransferPoint& first = points.front();
    const double dTop = kGainFitTop * r.dSaturationDn;
    // The line runs from the shortest time's dark (mean, variance) with slope K over dTop DN. With
    // K = 0.5 and dTop = 2000, its end is 1000 DN² above the dark.
    plots.gainFit = {"K = " + FixedNumber(r.dSystemGain, 4) + " DN/e-",
                     {{first.dDarkMean, first.dDarkVariance},
                      {first.dDarkMean + dTop, first.dDarkVariance + r.dSystemGain * dTop}}};

    const auto fit = [&r](double t) { return r.dLinearityOffsetDn + r.dLinearitySlopeDnPerUs * t; };
    const double t0 = first.dExposureUs;
    // The early return has ensured that nSaturationPoint indexes points.
    const double t1 = points[r.nSaturationPoint].dExposureUs;
    plots.linearityFit.points = {{t0, fit(t0)}, {t1, fit(t1)}};
    for (const LinearityPoint& point : r.linearity)
        plots.deviation.points.push_back({point.dExposureUs, point.dDeviationPercent});

    double dLow = r.dSaturationDn;
    for (std::size_t i = 0; i < nUpToSaturation; ++i)
        if (Signal(points[i]) > 0)
            dLow = std::min(dLow, Signal(points[i]));
    const double dDarkVariance = first.dDarkVariance;
    for (int i = 0; i <= kModelSamples; ++i) {
        // These are 41 samples spaced evenly on a logarithmic axis from dLow to saturation. With
        // dLow = 10 and saturation 1000, i = 20 gives 100.
        const double mu = dLow * std::pow(r.dSaturationDn / dLow, double(i) / kModelSamples);
        plots.snrModel.points.push_back({mu, mu / std::sqrt(dDarkVariance + r.dSystemGain * mu)});
    }
    return plots;
}
