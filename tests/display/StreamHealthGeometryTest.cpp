// Where the stream health plots put things, without a window.
#include "StreamHealthGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Value i is i, so the 60 values kept are 10 to 69. The newest, 69, lands at the right edge at 69%
// of a scale topped at 100. The oldest, 59 seconds old, lands 59/60 of the width to its left, just
// inside the left edge. With no values the scale tops at 1.
TEST(StreamHealthGeometry, RatePointsRunFromAMinuteAgoToTheRightEdge) {
    std::vector<double> values(70);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i);
    const RatePlot plot = MakeRatePlot(664, 220, values, "t");
    ASSERT_EQ(plot.points.size(), 60u) << "the last minute only";
    EXPECT_DOUBLE_EQ(plot.dTop, 100);
    const PlotArea& a = plot.area;
    EXPECT_EQ(plot.points.back().x, a.right);
    EXPECT_EQ(plot.points.back().y, a.bottom - static_cast<int>(std::lround(69 * a.Height() / 100.0)));
    EXPECT_EQ(plot.points.front().x, a.right - static_cast<int>(std::lround(59 * a.Width() / 60.0)));
    EXPECT_GT(plot.points.front().x, a.left) << "a minute ago is the left edge";

    const RatePlot empty = MakeRatePlot(664, 220, {}, "t");
    EXPECT_TRUE(empty.points.empty());
    EXPECT_DOUBLE_EQ(empty.dTop, 1);
}

// Counts climb on a log scale: 0 draws no bar, the top count reaches the top, one count in a
// billion still rises above the bottom, and each tenfold count stands higher.
TEST(StreamHealthGeometry, CountsClimbALogScaleAndEveryLineShows) {
    const PlotArea a = MakePlotArea(600, 200);
    EXPECT_EQ(HistogramY(a, 1000, 0), a.bottom) << "no bar";
    EXPECT_EQ(HistogramY(a, 1000, 1000), a.top);
    EXPECT_LT(HistogramY(a, 1000000000, 1), a.bottom) << "one line in a billion still shows";
    int yLast = a.bottom;
    for (uint64_t n = 1; n <= 1000; n *= 10) {
        EXPECT_LT(HistogramY(a, 1000, n), yLast) << n;
        yLast = HistogramY(a, 1000, n);
    }
}

// Length 512 has 700 lines, 513 has five lines that are all odd, and the last bin has two odd
// lines longer than 1024. At width 400 the two lengths share a column, which shows 700 lines and 5
// odd, the largest of each. At the wider width, 513's column shows its own 5.
TEST(StreamHealthGeometry, ColumnsTakeTheLargestCountOfTheLengthsTheyCover) {
    LengthCounts lines{};
    LengthCounts odd{};
    lines[513] = 5;
    odd[513] = 5;
    lines[512] = 700;
    lines[STREAM_LENGTH_BINS - 1] = 2; // longer than 1024
    odd[STREAM_LENGTH_BINS - 1] = 2;

    // Narrow: 512 and 513 share a column; wide: each length has columns of its own.
    for (const int nWidth : {400, 2 * STREAM_LENGTH_BINS + 100}) {
        SCOPED_TRACE(nWidth);
        const LengthHistogram hist = MakeLengthHistogram(nWidth, 200, lines, odd, "t");
        const PlotArea& a = hist.area;
        EXPECT_EQ(hist.nTopCount, 1000u);
        // Finds the bar drawn at x. A bar with -1 tops stands for a column with none, and it fails
        // the comparisons.
        const auto barAt = [&hist](int x) {
            for (const HistogramBar& bar : hist.bars)
                if (bar.x == x)
                    return bar;
            return HistogramBar{x, -1, -1};
        };
        const HistogramBar b512 = barAt(HistogramX(a, 512));
        EXPECT_EQ(b512.nLinesTop, HistogramY(a, 1000, 700));
        const HistogramBar b513 = barAt(HistogramX(a, 513));
        EXPECT_EQ(b513.nOddTop, HistogramY(a, 1000, 5));
        EXPECT_EQ(b513.nLinesTop, HistogramY(a, 1000, b513.x == b512.x ? 700 : 5));
        EXPECT_EQ(b513.x == b512.x, nWidth == 400);
        const HistogramBar longer = barAt(a.right - 1);
        EXPECT_EQ(longer.nOddTop, HistogramY(a, 1000, 2)) << "the last column: longer lines";
    }
}

// Labels name length 256 with its count, and 700, the odd length seen most often, with its odd
// count. Length 300, odd less often, and length 512, with no lines, get no label.
TEST(StreamHealthGeometry, CountLabelsNameTheSensorWidthsAndTheMostFrequentOddLength) {
    LengthCounts lines{};
    LengthCounts odd{};
    lines[256] = 1234;
    lines[300] = odd[300] = 3;
    lines[700] = odd[700] = 17;
    std::vector<std::string> texts;
    for (const PlotText& t : MakeLengthHistogram(600, 200, lines, odd, "title").texts)
        texts.push_back(t.strText);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "256: 1,234"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "700: 17 odd"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "300: 3 odd"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "512: 0"), texts.end());
}
