// Where a window puts a chart's pieces: the plot's rectangle, the grid at the
// axes' ticks with their labels, each series in pixels, the legend top left
// with a swatch of each series beside its name. The ranges, ticks and names
// are the chart's own, the same that a file shows. No window needed.
#pragma once

#include "Chart.h"
#include "StreamHealthGeometry.h"

#include <cstdint>
#include <vector>

struct ChartTrace {
    std::vector<TracePoint> points;
    bool bLine = false; // a polyline; otherwise a marker at each point
    uint32_t nColour = 0;
};

// A legend entry's sample of its series, left of the name: a short line, or
// one marker at the line's middle.
struct ChartLegendSwatch {
    TracePoint from;
    TracePoint to;
    bool bLine = false;
    uint32_t nColour = 0;
};

struct ChartPlot {
    PlotArea area;
    std::vector<PlotLine> grid;
    std::vector<ChartTrace> traces;          // in the series' order
    std::vector<PlotText> texts;             // title, scales, the x axis's title, the legend
    std::vector<ChartLegendSwatch> swatches; // one per series, in their order
};

// How the display draws a series of each role: measured points as red
// markers, a second set grey, fits as blue lines.
ChartTrace TraceStyle(SeriesRole role);

// The title line reads "chart title: y axis's title"; the x axis's title
// under the scale.
ChartPlot MakeChartPlot(int nWidth, int nHeight, const Chart& chart);
