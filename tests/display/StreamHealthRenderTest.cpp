// The stream health plots as drawn: each second's value and each length's
// count is its own index, so a point or bar in the wrong place shows which.
#include "DisplayColours.h"
#include "StreamHealthGeometry.h"
#include "StreamHealthPainter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int W = 700;
constexpr int H = 240;

} // namespace

TEST(StreamHealthRender, EachSecondsPointIsOnTheTraceAndTheGridAndFrameInTheirColours) {
    std::vector<double> values;
    for (int i = 0; i < STREAM_HISTORY_SECONDS; ++i)
        values.push_back((i + 1) * 1000.0); // second i at (i + 1) thousand lines
    const RatePlot plot = MakeRatePlot(W, H, values, "Lines per second");
    const QImage image = RenderRatePlot(W, H, plot);
    ASSERT_EQ(image.size(), QSize(W, H));
    const PlotArea& a = plot.area;
    for (int i = 0; i < STREAM_HISTORY_SECONDS; ++i) {
        const int nAge = STREAM_HISTORY_SECONDS - 1 - i;
        const int x = a.right - static_cast<int>(std::lround(nAge * a.Width() / 60.0));
        const int y = a.bottom - static_cast<int>(std::lround((i + 1) / 100.0 * a.Height()));
        EXPECT_EQ(image.pixel(x, y), TRACE_RED) << "second " << i;
    }
    // Far below the trace: the middle grid row, a row between grid rows, the frame.
    const int xGap = a.left + 5;
    const int yHalf = a.bottom - static_cast<int>(std::lround(a.Height() / 2.0));
    EXPECT_EQ(image.pixel(xGap, yHalf), GRID_GREEN);
    EXPECT_EQ(image.pixel(xGap, yHalf + 3), DISPLAY_WHITE);
    EXPECT_EQ(image.pixel(a.left, yHalf + 3), FRAME_BLUE);
    EXPECT_EQ(image.pixel(xGap, a.top), FRAME_BLUE);
}

TEST(StreamHealthRender, EachLengthsBarRisesToItsCountAndOddLinesAreRedOverIt) {
    LengthCounts lines{};
    LengthCounts odd{};
    // Length 100 k has 50 k lines, so every bar's height tells its length.
    for (int nLength = 100; nLength <= 1000; nLength += 100)
        lines[static_cast<std::size_t>(nLength)] = static_cast<uint64_t>(nLength / 2);
    odd[600] = 3; // three of length 600's lines were odd
    const LengthHistogram hist = MakeLengthHistogram(W, H, lines, odd, "Line lengths");
    const QImage image = RenderLengthHistogram(W, H, hist);
    const PlotArea& a = hist.area;
    ASSERT_EQ(hist.nTopCount, 1000u);
    for (int nLength = 100; nLength <= 1000; nLength += 100) {
        SCOPED_TRACE(nLength);
        const int x = HistogramX(a, nLength);
        const int yTop = HistogramY(a, 1000, static_cast<uint64_t>(nLength / 2));
        const int yOdd = nLength == 600 ? HistogramY(a, 1000, 3) : a.bottom;
        EXPECT_NE(image.pixel(x, yTop - 1), FRAME_BLUE) << "above the bar";
        EXPECT_EQ(image.pixel(x, yTop), FRAME_BLUE) << "the bar's top";
        EXPECT_EQ(image.pixel(x - HISTOGRAM_BAR_PIXELS / 2, yTop), FRAME_BLUE) << "its width";
        EXPECT_EQ(image.pixel(x + HISTOGRAM_BAR_PIXELS / 2, yTop), FRAME_BLUE);
        EXPECT_NE(image.pixel(x - HISTOGRAM_BAR_PIXELS / 2 - 1, yTop), FRAME_BLUE) << "centred";
        EXPECT_NE(image.pixel(x + HISTOGRAM_BAR_PIXELS / 2 + 1, yTop), FRAME_BLUE);
        EXPECT_EQ(image.pixel(x, yOdd - 1), FRAME_BLUE);
        if (yOdd < a.bottom) {
            EXPECT_EQ(image.pixel(x, yOdd), TRACE_RED) << "the odd lines' top";
            EXPECT_EQ(image.pixel(x, a.bottom - 1), TRACE_RED);
        }
    }
    // Between the bars the ground and the grid show.
    const int xGap = HistogramX(a, 150);
    EXPECT_EQ(image.pixel(xGap, HistogramY(a, 1000, 10) + 3), DISPLAY_WHITE);
    EXPECT_EQ(image.pixel(xGap, HistogramY(a, 1000, 10)), GRID_GREEN);
}
