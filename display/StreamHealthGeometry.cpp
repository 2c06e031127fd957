/*
 * Lays out the "Stream health" plots in pixels without drawing anything. Fixed margins give a
 * PlotArea; MakeRatePlot turns one value per second into quarter grid lines, time lines, labels
 * and trace points, and MakeLengthHistogram turns per-length counts into power-of-ten grid lines,
 * labels and bar columns. HistogramX and HistogramY map a length and a count to pixels, so the
 * histogram's grid, count labels and bars all line up. The results are plain structs that the
 * painter draws as they are.
 */
#include "StreamHealthGeometry.h"
#include "StreamHealthText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLeftMargin = 64;
constexpr int kTopMargin = 20;
constexpr int kRightMargin = 12;
constexpr int kBottomMargin = 20;
constexpr int kLabelHeight = 16;
constexpr int kLabelWidth = 60;
constexpr int kMinLabelSpacing = 14; // rows between two scale labels
// The rate plot's width spans this many seconds; older values are dropped.
constexpr int kSecondsAcross = STREAM_HISTORY_SECONDS;

int Round(double d) {
    return static_cast<int>(std::lround(d));
}

// 1, 10, 100, 1 k ... 1 E: a power of ten in a few characters.
std::string PowerOfTenText(int nExponent) {
    // nExponent % 3 picks the digits and nExponent / 3 picks the prefix. For example, 4 gives "10"
    // + " k". Exponents up to 20 stay inside the table, and the histogram passes at most 19.
    static const char* const kPrefixes[] = {"", " k", " M", " G", " T", " P", " E"};
    const char* const szOnes[] = {"1", "10", "100"};
    return std::string(szOnes[nExponent % 3]) + kPrefixes[nExponent / 3];
}

// "512: 11,605" right of the bar's top, or left of it near the right edge.
PlotText CountLabel(const PlotArea& a, uint64_t nTopCount, int nBin, uint64_t nCount,
                    const char* szWhat) {
    // The last bin holds every longer line, so it is labelled ">1024" rather than by its index.
    const std::string strLength =
        nBin == STREAM_LENGTH_BINS - 1 ? ">1024" : std::to_string(nBin);
    const int x = HistogramX(a, nBin);
    // The clamp keeps the label's box inside the frame, from one row below the top down to where
    // its bottom meets the bottom edge.
    const int y = std::clamp(HistogramY(a, nTopCount, nCount), a.top + 1,
                             a.bottom - kLabelHeight);
    // The label flips once its box, two label widths wide, would pass the right edge. With right =
    // 628, any x above 508 puts the text left of the bar, right-aligned.
    const bool bLeftOfBar = x > a.right - 2 * kLabelWidth;
    return {strLength + ": " + GroupedNumber(nCount) + szWhat,
            {bLeftOfBar ? x - 4.0 - 2 * kLabelWidth : x + 4.0, static_cast<double>(y),
             2.0 * kLabelWidth, kLabelHeight},
            bLeftOfBar ? TextAnchor::Right : TextAnchor::Left};
}

} // namespace

// The box spans the left margin less 4 pixels and is centred on row y. Right alignment ends the
// number just before the frame.
PlotText PlotScaleLabel(std::string strText, int y) {
    return {std::move(strText),
            {0, static_cast<double>(y - kLabelHeight / 2), kLeftMargin - 4.0, kLabelHeight},
            TextAnchor::Right};
}

// The box is centred on column x, just under the bottom edge.
PlotText PlotAxisLabel(std::string strText, const PlotArea& area, int x) {
    return {std::move(strText),
            {static_cast<double>(x - kLabelWidth / 2), area.bottom + 3.0, kLabelWidth,
             kLabelHeight},
            TextAnchor::Centre};
}

PlotText PlotTitle(std::string strText, const PlotArea& area, int nWidth) {
    return {std::move(strText),
            {static_cast<double>(area.left), 2, static_cast<double>(nWidth - area.left),
             kLabelHeight},
            TextAnchor::Left};
}

PlotArea MakePlotArea(int nWidth, int nHeight) {
    PlotArea area;
    area.left = kLeftMargin;
    area.top = kTopMargin;
    // Right and bottom stay at least one pixel past left and top, so Width() and Height() remain
    // positive however small the widget is.
    area.right = std::max(nWidth - kRightMargin, area.left + 1);
    area.bottom = std::max(nHeight - kBottomMargin, area.top + 1);
    return area;
}

RatePlot MakeRatePlot(int nWidth, int nHeight, const std::vector<double>& values,
                      const std::string& strTitle) {
    RatePlot plot;
    const PlotArea& a = plot.area = MakePlotArea(nWidth, nHeight);
    // The scale's top is NiceCeiling of the largest value, or of 0 when there are no values.
    plot.dTop = NiceCeiling(values.empty() ? 0 : *std::max_element(values.begin(), values.end()));
    plot.texts.push_back(PlotTitle(strTitle, a, nWidth));
    // Five lines at 0, 1/4, 1/2, 3/4 and all of the scale. With Height() 200, they fall at bottom,
    // bottom - 50, and so on up to top.
    for (int q = 0; q <= 4; ++q) {
        const int y = a.bottom - Round(q * a.Height() / 4.0);
        plot.grid.push_back({a.left, y, a.right, y});
        plot.texts.push_back(PlotScaleLabel(ScaleNumber(plot.dTop * q / 4), y));
    }
    // Lines run leftward from the right edge, which is "now", one every 10 seconds. With 60
    // seconds across and a width of 600, age 10 lands 100 pixels left of the right edge.
    for (int nAge = 0; nAge <= kSecondsAcross; nAge += 10) {
        const int x = a.right - Round(nAge * a.Width() / static_cast<double>(kSecondsAcross));
        plot.grid.push_back({x, a.top, x, a.bottom});
        plot.texts.push_back(PlotAxisLabel(nAge == 0 ? "now" : "-" + std::to_string(nAge) + " s", a, x));
    }
    // Only the newest kSecondsAcross values are drawn; nFirst skips the older ones.
    const int n = std::min(static_cast<int>(values.size()), kSecondsAcross);
    const int nFirst = static_cast<int>(values.size()) - n;
    for (int i = 0; i < n; ++i) {
        // Age counts back from the newest value. With 3 values, i = 0 has age 2 and i = 2 has age
        // 0, at the right edge.
        const int nAge = n - 1 - i;
        // Values outside 0..dTop are pinned to the frame instead of leaving the plot.
        const double dValue = std::clamp(values[static_cast<std::size_t>(nFirst + i)], 0.0, plot.dTop);
        plot.points.push_back(
            {a.right - Round(nAge * a.Width() / static_cast<double>(kSecondsAcross)),
             a.bottom - Round(dValue / plot.dTop * a.Height())});
    }
    return plot;
}

// The columns lie between the frame's left and right edges.
int HistogramX(const PlotArea& area, int nLength) {
    // The product is taken in 64 bits before dividing. Length 0 maps to left + 1, and
    // STREAM_LENGTH_BINS maps to left + 1 + Width() - 1, which is right.
    return area.left + 1 +
           static_cast<int>(static_cast<int64_t>(nLength) * (area.Width() - 1) /
                            STREAM_LENGTH_BINS);
}

// Bars fill the rows above the bottom edge; one line is one pixel at least.
int HistogramY(const PlotArea& area, uint64_t nTopCount, uint64_t nCount) {
    // A zero count gets no bar; its top is the bottom edge itself.
    if (nCount == 0)
        return area.bottom;
    // Log of one plus the count, relative to the top count. With a top of 1000, a count of 9 gives
    // log10(10) / log10(1001), about a third of the height. The histogram's nTopCount is at least
    // 10, so the divisor is positive.
    const double dFraction = std::log10(1.0 + static_cast<double>(nCount)) /
                             std::log10(1.0 + static_cast<double>(nTopCount));
    // Every nonzero count gets at least one row, and counts above the top are capped at full
    // height.
    return area.bottom - std::clamp(Round(dFraction * area.Height()), 1, area.Height());
}

LengthHistogram MakeLengthHistogram(int nWidth, int nHeight, const LengthCounts& lines,
                                    const LengthCounts& oddLines, const std::string& strTitle) {
    LengthHistogram hist;
    const PlotArea& a = hist.area = MakePlotArea(nWidth, nHeight);
    const uint64_t nMax = *std::max_element(lines.begin(), lines.end());
    int nTopExponent = 1;
    // nTopCount grows from 10 by tens until it covers the largest count, and nTopExponent tracks
    // its power. For example, 11,605 gives 100,000 and exponent 5. The cap of 19 keeps 10^19
    // within uint64_t.
    while (hist.nTopCount < nMax && nTopExponent < 19) {
        hist.nTopCount *= 10;
        ++nTopExponent;
    }
    hist.texts.push_back(PlotTitle(strTitle, a, nWidth));

    // Starting one spacing below the bottom always labels the first line, "1". After that, a power
    // whose row is closer than kMinLabelSpacing to the last label keeps its grid line but gets no
    // label.
    int yLastLabel = a.bottom + kMinLabelSpacing;
    uint64_t nPower = 1;
    for (int e = 0; e <= nTopExponent; ++e, nPower *= 10) {
        const int y = HistogramY(a, hist.nTopCount, nPower);
        hist.grid.push_back({a.left, y, a.right, y});
        if (yLastLabel - y >= kMinLabelSpacing) {
            hist.texts.push_back(PlotScaleLabel(PowerOfTenText(e), y));
            yLastLabel = y;
        }
    }
    // 1024 is no sensor width: its line stays, its label gives way to the
    // longer lines' column right beside it.
    for (int nLength = 0; nLength <= 1024; nLength += 256) {
        const int x = HistogramX(a, nLength);
        hist.grid.push_back({x, a.top, x, a.bottom});
        if (nLength < 1024)
            hist.texts.push_back(PlotAxisLabel(std::to_string(nLength), a, x));
    }
    // The label of the longer-lines bin is right-aligned against the widget's right edge, under
    // the last column.
    hist.texts.push_back({">1024",
                          {static_cast<double>(nWidth - kLabelWidth), a.bottom + 3.0,
                           static_cast<double>(kLabelWidth), kLabelHeight},
                          TextAnchor::Right});

    // Counts are labelled only at 256 and 512, and only when nonzero.
    for (int nWidthOfSensor : {256, 512})
        if (const uint64_t nCount = lines[static_cast<std::size_t>(nWidthOfSensor)])
            hist.texts.push_back(CountLabel(a, hist.nTopCount, nWidthOfSensor, nCount, ""));
    // max_element returns the first of equal maxima, so ties go to the shortest odd length.
    const auto itMostOdd = std::max_element(oddLines.begin(), oddLines.end());
    if (*itMostOdd > 0)
        hist.texts.push_back(CountLabel(a, hist.nTopCount,
                                        static_cast<int>(itMostOdd - oddLines.begin()),
                                        *itMostOdd, " odd"));

    // Each column shows the largest counts of the lengths it covers.
    const int nColumns = a.Width() - 1;
    // Several bins can share one pixel column; each column keeps the largest count of the lines,
    // and separately of the odd lines, among them.
    std::vector<uint64_t> columnLines(static_cast<std::size_t>(nColumns));
    std::vector<uint64_t> columnOdd(static_cast<std::size_t>(nColumns));
    for (int nBin = 0; nBin < STREAM_LENGTH_BINS; ++nBin) {
        const auto i = static_cast<std::size_t>(nBin);
        if (lines[i] == 0)
            continue;
        const int c0 = HistogramX(a, nBin) - a.left - 1;
        // c1 is at least c0 + 1, so every bin with lines touches one column even when bins
        // outnumber columns.
        const int c1 = std::max(c0 + 1, HistogramX(a, nBin + 1) - a.left - 1);
        // The bound keeps writes inside the vectors. With an area one pixel wide, nColumns is 0
        // and nothing is written.
        for (int c = c0; c < c1 && c < nColumns; ++c) {
            const auto k = static_cast<std::size_t>(c);
            columnLines[k] = std::max(columnLines[k], lines[i]);
            columnOdd[k] = std::max(columnOdd[k], oddLines[i]);
        }
    }
    for (int c = 0; c < nColumns; ++c) {
        const auto k = static_cast<std::size_t>(c);
        // Columns with no lines get no bar, so the bars list holds only columns that have lines,
        // left to right.
        if (columnLines[k] > 0)
            hist.bars.push_back({a.left + 1 + c, HistogramY(a, hist.nTopCount, columnLines[k]),
                                 HistogramY(a, hist.nTopCount, columnOdd[k])});
    }
    return hist;
}
