/*
 * Turns photon transfer results into x-y plots laid out in pixels. The four *PlotData functions
 * take MakePhotonTransferPlots' series and give each a colour and style: red or grey markers for
 * measurements, a blue line for a fit. MakeXyPlot fits scales to all points and maps them to the
 * plot area, placing grid, labels, traces and legend. DescribeSeries puts one series into a
 * sentence for a screen reader.
 */
#include "CharacterisePlotGeometry.h"
#include "DisplayColours.h"
#include "PixelStatsGeometry.h"
#include "StreamHealthText.h"

#include <algorithm>
#include <cmath>

namespace {

// The y scale's labels live in this margin, each right-aligned within its first 60 pixels.
constexpr int kLeftMargin = 64;
constexpr int kLabelHeight = 16;
constexpr int kLabelWidth = 70;
constexpr int kLegendWidth = 150;
constexpr int kSwatchLength = 14;
constexpr uint32_t kBrightRed = TRACE_RED;
constexpr uint32_t kDarkGrey = 0xFF606060u;
constexpr uint32_t kFitBlue = FRAME_BLUE;

int Round(double d) {
    return static_cast<int>(std::lround(d));
}

// A scale value in few characters: "0.005", "2,500", "60 k".
std::string ValueText(double d) {
    // Below 10,000 in size the plain scale format is used, from there the thousands one: 2,500
    // goes to ScaleNumber, 60,000 to KiloNumber.
    return std::fabs(d) >= 10000 ? KiloNumber(d) : ScaleNumber(d);
}

XySeries Series(const PlotSeries& series, bool bLine, uint32_t nColour) {
    XySeries xy{series.strName, {}, bLine, nColour};
    for (const PlotPoint& p : series.points)
        xy.points.push_back({p.x, p.y});
    return xy;
}

// A fitted or modelled line, where the results give one.
void AddFit(XyPlotData& data, const PlotSeries& fit) {
    // A fit with no points is left out altogether, so it gets neither a trace nor a legend row.
    if (!fit.points.empty())
        data.series.push_back(Series(fit, true, kFitBlue));
}

PlotText Text(std::string strText, double left, double top, double width, TextAnchor anchor) {
    return {std::move(strText), {left, top, width, kLabelHeight}, anchor};
}

} // namespace

XyPlot MakeXyPlot(int nWidth, int nHeight, const XyPlotData& data) {
    XyPlot plot;
    PlotArea& a = plot.area = MakePlotArea(nWidth, nHeight);
    // The area gives up one label row at the bottom but keeps at least one pixel of height.
    a.bottom = std::max(a.top + 1, a.bottom - kLabelHeight); // room for the x axis's name
    plot.texts.push_back(Text(data.strTitle, a.left, 2, nWidth - a.left, TextAnchor::Left));
    plot.texts.push_back(
        Text(data.strXAxis, a.left, a.bottom + 3.0 + kLabelHeight, a.Width(), TextAnchor::Centre));

    // The extremes start at 0, so both scales always include 0, and no points at all leave both
    // ranges at 0 to 0.
    double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    for (const XySeries& s : data.series)
        for (const XyPoint& p : s.points) {
            xLow = std::min(xLow, p.x);
            xHigh = std::max(xHigh, p.x);
            yLow = std::min(yLow, p.y);
            yHigh = std::max(yHigh, p.y);
        }
    // There is about one x step per 90 pixels and one y step per 40, but at least one of each.
    const NiceScale xs = MakeNiceScale(xLow, xHigh, std::max(a.Width() / 90, 1));
    const NiceScale ys = MakeNiceScale(yLow, yHigh, std::max(a.Height() / 40, 1));
    const auto x = [&](double d) {
        // The map is linear from the widened scale to the area: dLow lands on the left edge, dHigh
        // on the right; y below measures up from the bottom edge.
        return a.left + Round((d - xs.dLow) / (xs.dHigh - xs.dLow) * a.Width());
    };
    const auto y = [&](double d) {
        return a.bottom - Round((d - ys.dLow) / (ys.dHigh - ys.dLow) * a.Height());
    };
    // The step count is rounded from the scale, so 0 to 100 in steps of 20 gives 5 steps and so 6
    // grid lines with labels.
    for (int i = 0; i <= Round((xs.dHigh - xs.dLow) / xs.dStep); ++i) {
        const double d = xs.dLow + i * xs.dStep;
        plot.grid.push_back({x(d), a.top, x(d), a.bottom});
        plot.texts.push_back(Text(ValueText(d), x(d) - kLabelWidth / 2.0, a.bottom + 3.0,
                                  kLabelWidth, TextAnchor::Centre));
    }
    for (int i = 0; i <= Round((ys.dHigh - ys.dLow) / ys.dStep); ++i) {
        const double d = ys.dLow + i * ys.dStep;
        plot.grid.push_back({a.left, y(d), a.right, y(d)});
        plot.texts.push_back(
            Text(ValueText(d), 0, y(d) - kLabelHeight / 2.0, kLeftMargin - 4.0, TextAnchor::Right));
    }
    int nLegend = 0;
    for (const XySeries& s : data.series) {
        XyTrace trace{{}, s.bLine, s.nColour};
        for (const XyPoint& p : s.points)
            trace.points.push_back({x(p.x), y(p.y)});
        // Every series gets a trace, even an empty one, so traces stay one per series in the
        // data's order.
        plot.traces.push_back(std::move(trace));
        // Top left, where rising series leave room; the swatch tells which
        // trace the name is of.
        if (s.points.empty())
            continue;
        // Only series with points take a legend row, 16 pixels apart: with a.top at 10 the second
        // row's top is 28 and its swatch lies on row 36.
        const double dTop = a.top + 2.0 + kLabelHeight * nLegend++;
        const int nMiddle = Round(dTop + kLabelHeight / 2.0);
        plot.swatches.push_back(
            {{a.left + 6, nMiddle}, {a.left + 6 + kSwatchLength, nMiddle}, s.bLine, s.nColour});
        plot.texts.push_back(
            Text(s.strName, a.left + 10.0 + kSwatchLength, dTop, kLegendWidth, TextAnchor::Left));
    }
    return plot;
}

XyPlotData PhotonTransferPlotData(const std::vector<PhotonTransferPoint>& points,
                                  const PhotonTransferResults* pResults) {
    const PhotonTransferPlots plots = MakePhotonTransferPlots(points, pResults);
    // Bright points are red markers and dark ones grey, with the gain fit after them as a blue
    // line.
    XyPlotData data{"Photon transfer: variance σ²y, DN²", "Mean μy, DN", {}};
    data.series = {Series(plots.bright, false, kBrightRed), Series(plots.dark, false, kDarkGrey)};
    AddFit(data, plots.gainFit);
    return data;
}

XyPlotData LinearityPlotData(const std::vector<PhotonTransferPoint>& points,
                             const PhotonTransferResults& results) {
    const PhotonTransferPlots plots = MakePhotonTransferPlots(points, &results);
    XyPlotData data{"Linearity: signal μy − μy.dark, DN", "Integration time, us", {}};
    data.series = {Series(plots.signal, false, kBrightRed)};
    AddFit(data, plots.linearityFit);
    return data;
}

XyPlotData DeviationPlotData(const std::vector<PhotonTransferPoint>& points,
                             const PhotonTransferResults& results) {
    const PhotonTransferPlots plots = MakePhotonTransferPlots(points, &results);
    return {"Deviation from the line, %",
            "Integration time, us",
            {Series(plots.deviation, true, kBrightRed)}};
}

XyPlotData SnrPlotData(const std::vector<PhotonTransferPoint>& points,
                       const PhotonTransferResults& results) {
    const PhotonTransferPlots plots = MakePhotonTransferPlots(points, &results);
    XyPlotData data{"SNR", "Signal μy − μy.dark, DN", {Series(plots.snr, false, kBrightRed)}};
    AddFit(data, plots.snrModel);
    return data;
}

std::string DescribeSeries(const XySeries& series) {
    // An empty series gives its name alone, and minmax_element below is only reached with at least
    // one point.
    if (series.points.empty())
        return series.strName + ": no points";
    // The x and y extremes are found separately, so they may come from different points; the text
    // begins with the series name, then the count.
    const auto [xLow, xHigh] =
        std::minmax_element(series.points.begin(), series.points.end(),
                            [](const XyPoint& a, const XyPoint& b) { return a.x < b.x; });
    const auto [yLow, yHigh] =
        std::minmax_element(series.points.begin(), series.points.end(),
                            [](const XyPoint& a, const XyPoint& b) { return a.y < b.y; });
    return series.strName + ", " + std::to_string(series.points.size()) + " points: x " +
           ValueText(xLow->x) + " to " + ValueText(xHigh->x) + ", y " + ValueText(yLow->y) +
           " to " + ValueText(yHigh->y);
}
