/*
 * Lays out a Chart in pixels. MakeChartPlot maps the chart's own axes and ticks onto the plot area
 * and turns each series into a trace styled by TraceStyle from its role. Each series also gets a
 * legend row and swatch. The axes decide both where points go and which of them appear.
 */
#include "ChartGeometry.h"
#include "DisplayColours.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLabelHeight = 16;
constexpr int kLegendWidth = 150;
constexpr int kSwatchLength = 14;
constexpr uint32_t kDarkGrey = 0xFF606060u;

int Round(double d) {
    return static_cast<int>(std::lround(d));
}

PlotText Text(std::string strText, double left, double top, double width, TextAnchor anchor) {
    return {std::move(strText), {left, top, width, kLabelHeight}, anchor};
}

} // namespace

ChartTrace TraceStyle(SeriesRole role) {
    switch (role) {
    case SeriesRole::Measured:
        return {{}, false, TRACE_RED};
    case SeriesRole::Secondary:
        return {{}, false, kDarkGrey};
    case SeriesRole::Fit:
        return {{}, true, FRAME_BLUE};
    }
    // A role outside the three cases gives a default trace: markers in colour 0.
    return {};
}

ChartPlot MakeChartPlot(int nWidth, int nHeight, const Chart& chart) {
    ChartPlot plot;
    PlotArea& a = plot.area = MakePlotArea(nWidth, nHeight);
    a.bottom = std::max(a.top + 1, a.bottom - kLabelHeight); // room for the x axis's title
    plot.texts.push_back(PlotTitle(chart.strTitle + ": " + chart.y.strTitle, a, nWidth));
    plot.texts.push_back(Text(chart.x.strTitle, a.left, a.bottom + 3.0 + kLabelHeight, a.Width(),
                              TextAnchor::Centre));

    // Both axes place a value by AxisFraction scaled to the area's size; y counts up from the
    // bottom edge.
    const auto x = [&](double d) { return a.left + Round(AxisFraction(chart.x, d) * a.Width()); };
    const auto y = [&](double d) {
        return a.bottom - Round(AxisFraction(chart.y, d) * a.Height());
    };
    for (const double d : chart.x.ticks) {
        plot.grid.push_back({x(d), a.top, x(d), a.bottom});
        plot.texts.push_back(PlotAxisLabel(TickLabel(chart.x, d), a, x(d)));
    }
    for (const double d : chart.y.ticks) {
        plot.grid.push_back({a.left, y(d), a.right, y(d)});
        plot.texts.push_back(PlotScaleLabel(TickLabel(chart.y, d), y(d)));
    }
    int nLegend = 0;
    for (const ChartSeries& s : chart.series) {
        ChartTrace trace = TraceStyle(s.role);
        for (const ChartPoint& p : s.points)
            if (AxisShows(chart.x, p.x) && AxisShows(chart.y, p.y))
                trace.points.push_back({x(p.x), y(p.y)});
        // Top left, where rising series leave room; the swatch tells which
        // trace the name is of.
        const double dTop = a.top + 2.0 + kLabelHeight * nLegend++;
        const int nMiddle = Round(dTop + kLabelHeight / 2.0);
        plot.swatches.push_back({{a.left + 6, nMiddle},
                                 {a.left + 6 + kSwatchLength, nMiddle},
                                 trace.bLine,
                                 trace.nColour});
        plot.texts.push_back(
            Text(s.strName, a.left + 10.0 + kSwatchLength, dTop, kLegendWidth, TextAnchor::Left));
        // The trace is moved in only after the swatch has copied its style.
        plot.traces.push_back(std::move(trace));
    }
    return plot;
}
