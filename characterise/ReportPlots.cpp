/*
 * Turns one gain mode's points and results into the report's SVG pictures. Each function builds
 * the whole chart set afresh through ChartsOf, then draws only the charts it needs.
 */
#include "ReportPlots.h"

#include "PhotonTransferCharts.h"
#include "SvgChart.h"

namespace {

PhotonTransferCharts ChartsOf(const GainModeResult& gain) {
    return MakePhotonTransferCharts(gain.points, &gain.results);
}

} // namespace

std::string PhotonTransferSvg(const GainModeResult& gain) {
    return ChartsSvg({ChartsOf(gain).transfer});
}

std::string LinearitySvg(const GainModeResult& gain) {
    PhotonTransferCharts charts = ChartsOf(gain);
    return ChartsSvg({std::move(charts.linearity), std::move(charts.deviation)});
}

std::string SnrSvg(const GainModeResult& gain) {
    return ChartsSvg({ChartsOf(gain).snr});
}
