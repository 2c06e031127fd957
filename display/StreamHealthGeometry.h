// Where the "Stream health" window puts things: the last minute's rates as a
// trace over the seconds, and the lengths seen since capture started as a
// histogram on a logarithmic count scale. No window needed.
#pragma once

#include "ChartScale.h"
#include "OscilloscopeGeometry.h"
#include "StreamStats.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int HEALTH_FONT_PIXELS = 12;
// A histogram bar is drawn this wide, centred on its column, so that a single
// length stands out from the grid.
inline constexpr int HISTOGRAM_BAR_PIXELS = 3;

// The plot's rectangle inside the widget, edges included: left and bottom
// leave room for the scale's labels, top for the title.
struct PlotArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
PlotArea MakePlotArea(int nWidth, int nHeight);

enum class TextAnchor { Left, Centre, Right };

struct PlotText {
    std::string strText;
    TextBox box;
    TextAnchor anchor = TextAnchor::Left;
};

// The labels every plot of the program sets alike: a scale value left of the
// plot at row y, an axis value under it at column x, and the title above it.
PlotText PlotScaleLabel(std::string strText, int y);
PlotText PlotAxisLabel(std::string strText, const PlotArea& area, int x);
PlotText PlotTitle(std::string strText, const PlotArea& area, int nWidth);

// A grid line of one pixel, along a row (y1 == y2) or a column (x1 == x2).
struct PlotLine {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

struct RatePlot {
    PlotArea area;
    double dTop = 1;                 // value at the top edge
    std::vector<PlotLine> grid;      // quarters of the scale, every 10 seconds
    std::vector<TracePoint> points;  // oldest first, the newest at the right edge
    std::vector<PlotText> texts;     // title, scale and time labels
};

// One value a second, oldest first; the last minute of them is drawn.
RatePlot MakeRatePlot(int nWidth, int nHeight, const std::vector<double>& values,
                      const std::string& strTitle);

// A pixel column of one or more lengths: the tops of the bars of their lines
// and of their odd lines (the bottom edge for none). Bars fill the rows from
// their top down to the one above the bottom edge.
struct HistogramBar {
    int x = 0;
    int nLinesTop = 0;
    int nOddTop = 0;
};

struct LengthHistogram {
    PlotArea area;
    uint64_t nTopCount = 10;          // a power of ten, at the top edge
    std::vector<PlotLine> grid;       // each power of ten, every 256 samples
    std::vector<HistogramBar> bars;   // columns with lines, left to right
    // Title, scales, and beside their bars the counts of the sensor's widths
    // and of the most frequent odd length.
    std::vector<PlotText> texts;
};

// Lines and odd lines of each length, as CStreamStats counts them.
using LengthCounts = std::array<uint64_t, STREAM_LENGTH_BINS>;
LengthHistogram MakeLengthHistogram(int nWidth, int nHeight, const LengthCounts& lines,
                                    const LengthCounts& oddLines, const std::string& strTitle);

// The x of a length's first column and the top of a count's bar (the bottom
// edge for none) in the histogram.
int HistogramX(const PlotArea& area, int nLength);
int HistogramY(const PlotArea& area, uint64_t nTopCount, uint64_t nCount);
