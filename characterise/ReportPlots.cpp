#include "ReportPlots.h"

#include "SvgChart.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kData[] = "#1f77b4";
constexpr char kDark[] = "#555555";
constexpr char kFit[] = "#d62728";

double Signal(const PhotonTransferPoint& point) {
    return point.dMean - point.dDarkMean;
}

} // namespace

std::string PhotonTransferSvg(const GainModeResult& gain) {
    ChartSeries bright{"bright", ChartSeries::Style::Markers, kData, {}};
    ChartSeries dark{"dark", ChartSeries::Style::Markers, kDark, {}};
    for (const PhotonTransferPoint& p : gain.points) {
        bright.points.emplace_back(p.dMean, p.dVariance);
        dark.points.emplace_back(p.dDarkMean, p.dDarkVariance);
    }
    Chart chart{"Photon transfer",
                {"mean (DN)", false},
                {"temporal variance (DN\u00b2)", false},
                {bright, dark}};
    const PhotonTransferResults& r = gain.results;
    if (r.bValid && !gain.points.empty()) {
        // sigma^2_y = sigma^2_y.dark + K (mu_y - mu_y.dark), from the
        // shortest time's dark, as far as the fit reached.
        const PhotonTransferPoint& first = gain.points.front();
        const double dTop = kGainFitTop * r.dSaturationDn;
        chart.series.push_back(
            {"K fit",
             ChartSeries::Style::Dashed,
             kFit,
             {{first.dDarkMean, first.dDarkVariance},
              {first.dDarkMean + dTop, first.dDarkVariance + r.dSystemGain * dTop}}});
    }
    return ChartsSvg({chart});
}

std::string LinearitySvg(const GainModeResult& gain) {
    ChartSeries signal{"measured", ChartSeries::Style::Markers, kData, {}};
    for (const PhotonTransferPoint& p : gain.points)
        signal.points.emplace_back(p.dExposureUs, Signal(p));
    Chart response{"Linearity",
                   {"integration time (\u00b5s)", false},
                   {"mean above dark (DN)", false},
                   {signal}};
    ChartSeries deviation{"deviation", ChartSeries::Style::Markers, kData, {}};
    const PhotonTransferResults& r = gain.results;
    if (r.bValid && r.dLinearitySlopeDnPerUs != 0 && r.nSaturationPoint < gain.points.size()) {
        const auto Fit = [&r](double t) {
            return r.dLinearityOffsetDn + r.dLinearitySlopeDnPerUs * t;
        };
        const double t0 = gain.points.front().dExposureUs;
        const double t1 = gain.points[r.nSaturationPoint].dExposureUs;
        response.series.push_back(
            {"fit, 5 % to 95 %", ChartSeries::Style::Dashed, kFit, {{t0, Fit(t0)}, {t1, Fit(t1)}}});
        // The points the fit was made of, as AnalysePhotonTransfer chose them.
        for (std::size_t i = 0; i <= r.nSaturationPoint; ++i) {
            const double t = gain.points[i].dExposureUs, y = Signal(gain.points[i]);
            if (y >= kLinearityBottom * r.dSaturationDn && y <= kLinearityTop * r.dSaturationDn &&
                Fit(t) > 0)
                deviation.points.emplace_back(t, (y - Fit(t)) / Fit(t) * 100);
        }
    }
    Chart deviations{"Deviation from the fit",
                     {"integration time (\u00b5s)", false},
                     {"deviation (%)", false},
                     {deviation}};
    if (!gain.points.empty())
        deviations.series.push_back(
            {"fit",
             ChartSeries::Style::Dashed,
             kFit,
             {{gain.points.front().dExposureUs, 0}, {gain.points.back().dExposureUs, 0}}});
    return ChartsSvg({response, deviations});
}

std::string SnrSvg(const GainModeResult& gain) {
    ChartSeries snr{"measured", ChartSeries::Style::Markers, kData, {}};
    for (const PhotonTransferPoint& p : gain.points)
        snr.points.emplace_back(Signal(p), PointSnr(p));
    Chart chart{"Signal-to-noise ratio", {"mean above dark (DN)", true}, {"SNR", true}, {snr}};
    const PhotonTransferResults& r = gain.results;
    if (r.bValid && !gain.points.empty()) {
        // SNR = mu / sqrt(sigma^2_y.dark + K mu), mu above dark, over the
        // measured signals up to saturation: shot noise and dark noise alone.
        const double dDarkVariance = gain.points.front().dDarkVariance;
        double dLow = r.dSaturationDn;
        for (const PhotonTransferPoint& p : gain.points)
            if (Signal(p) > 0)
                dLow = std::min(dLow, Signal(p));
        ChartSeries model{"shot and dark noise", ChartSeries::Style::Dashed, kFit, {}};
        constexpr int kSamples = 40;
        for (int i = 0; i <= kSamples; ++i) {
            const double mu = dLow * std::pow(r.dSaturationDn / dLow, double(i) / kSamples);
            model.points.emplace_back(mu, mu / std::sqrt(dDarkVariance + r.dSystemGain * mu));
        }
        chart.series.push_back(model);
    }
    return ChartsSvg({chart});
}
