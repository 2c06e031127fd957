#include "ReportPlots.h"

#include "PhotonTransferPlots.h"
#include "SvgChart.h"

namespace {

constexpr char kData[] = "#1f77b4";
constexpr char kDark[] = "#555555";
constexpr char kFit[] = "#d62728";

ChartSeries Series(const PlotSeries& series, ChartSeries::Style style, const char* szColour) {
    ChartSeries chart{series.strName, style, szColour, {}};
    for (const PlotPoint& p : series.points)
        chart.points.emplace_back(p.x, p.y);
    return chart;
}

// The measured series, and the fitted ones where there are.
std::vector<ChartSeries> Drawn(const PlotSeries& measured, const PlotSeries* pMeasured2,
                               const PlotSeries& fitted) {
    std::vector<ChartSeries> series{Series(measured, ChartSeries::Style::Markers, kData)};
    if (pMeasured2 != nullptr)
        series.push_back(Series(*pMeasured2, ChartSeries::Style::Markers, kDark));
    if (!fitted.points.empty())
        series.push_back(Series(fitted, ChartSeries::Style::Dashed, kFit));
    return series;
}

PhotonTransferPlots PlotsOf(const GainModeResult& gain) {
    return MakePhotonTransferPlots(gain.points, &gain.results);
}

} // namespace

std::string PhotonTransferSvg(const GainModeResult& gain) {
    const PhotonTransferPlots plots = PlotsOf(gain);
    return ChartsSvg({{"Photon transfer",
                       {"mean (DN)", false},
                       {"temporal variance (DN\u00b2)", false},
                       Drawn(plots.bright, &plots.dark, plots.gainFit)}});
}

std::string LinearitySvg(const GainModeResult& gain) {
    const PhotonTransferPlots plots = PlotsOf(gain);
    const Chart response{"Linearity",
                         {"integration time (\u00b5s)", false},
                         {"mean above dark (DN)", false},
                         Drawn(plots.signal, nullptr, plots.linearityFit)};
    const Chart deviations{"Deviation from the fit",
                           {"integration time (\u00b5s)", false},
                           {"deviation (%)", false},
                           {Series(plots.deviation, ChartSeries::Style::Markers, kData)}};
    return ChartsSvg({response, deviations});
}

std::string SnrSvg(const GainModeResult& gain) {
    const PhotonTransferPlots plots = PlotsOf(gain);
    return ChartsSvg({{"Signal-to-noise ratio",
                       {"mean above dark (DN)", true},
                       {"SNR", true},
                       Drawn(plots.snr, nullptr, plots.snrModel)}});
}
