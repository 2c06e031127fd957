// Where the "Pixel Statistics" plots put things and how its figures read,
// without a window.
#include "PixelStatsGeometry.h"
#include "PixelStatsText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Halving 0..511 around pixel 100 leaves 256 pixels and also halves the pixel's distance from the
// left edge, from 100 to 50, so the pixel keeps its place across the plot.
TEST(PixelStatsGeometry, ZoomKeepsThePixelUnderTheMouseWithinTheLine) {
    const PixelRange all{0, 511};
    const PixelRange in = ZoomRange(all, 512, 100, 0.5);
    EXPECT_EQ(in.Count(), 256);
    EXPECT_EQ(in.nFirst, 50) << "pixel 100 stays a fifth of the way across";
    // 128 pixels times 1.5 is 192. Around pixel 400 that range would start at 376 and run past
    // 511, so it is pushed back to end at 511 and starts at 511 - 191 = 320.
    EXPECT_EQ(ZoomRange({384, 511}, 512, 400, 1.5), (PixelRange{320, 511})) << "held at the end";
    // 256 pixels times 4 would be 1024, more than the line holds, so the whole line comes back.
    EXPECT_EQ(ZoomRange(in, 512, 100, 4), all) << "never wider than the line";
    // Ten pixels times 0.1 is one pixel, which is widened to the minimum.
    EXPECT_EQ(ZoomRange({10, 19}, 512, 15, 0.1).Count(), PROFILE_MIN_PIXELS);
    EXPECT_EQ(SpanRange(40, 38, 512).Count(), PROFILE_MIN_PIXELS) << "a short drag still zooms";
    EXPECT_EQ(SpanRange(300, 100, 512), (PixelRange{100, 300}));
}

// ProfileX and ProfilePixelAt undo each other for every pixel of ranges of 512, 8 and 256 pixels,
// which holds only if no two pixels share a column. An x outside the area clamps to the range's
// ends.
TEST(PixelStatsGeometry, EveryPixelOfTheRangeHasItsOwnColumnBackAndForth) {
    const PlotArea area = MakePlotArea(800, 300);
    for (const PixelRange range : {PixelRange{0, 511}, PixelRange{37, 44}, PixelRange{0, 255}}) {
        for (int n = range.nFirst; n <= range.nLast; ++n)
            EXPECT_EQ(ProfilePixelAt(area, range, ProfileX(area, range, n)), n);
        EXPECT_EQ(ProfilePixelAt(area, range, 0), range.nFirst) << "clamped";
        EXPECT_EQ(ProfilePixelAt(area, range, 10000), range.nLast);
    }
}

// Pixels 1 to 3 are shown, with the cursor on 2. The scale must hold pixel 3's 1020 and 1140,
// while pixel 0's 1090 lies outside the range.
TEST(PixelStatsGeometry, ProfileOutlinesRunFromMinToMaxAndTheScaleHoldsThem) {
    const std::vector<double> mean{1100, 1110, 1120, 1130};
    const std::vector<double> sigma{1, 2, 3, 4};
    const std::vector<double> min{1090, 1100, 1110, 1020};
    const std::vector<double> max{1105, 1120, 1130, 1140};
    const ProfilePlot plot =
        MakeProfilePlot(400, 200, {mean, sigma, min, max}, {1, 3}, 2, "cursor", "t");
    ASSERT_EQ(plot.mean.size(), 3u) << "the zoomed pixels only";
    // The six outline points are three along one side and three back along the other.
    EXPECT_EQ(plot.envelope.size(), 6u);
    EXPECT_LE(plot.dBottom, 1020);
    EXPECT_GE(plot.dTop, 1140);
    EXPECT_GE(plot.dBottom, 1000) << "the scale fits the pixels shown, not 0 to 65,535";
    EXPECT_EQ(plot.envelope.back().y, plot.area.bottom - static_cast<int>(std::lround(
                                          (1100 - plot.dBottom) / (plot.dTop - plot.dBottom) *
                                          plot.area.Height())))
        << "pixel 1's minimum closes the outline";
    EXPECT_EQ(plot.nCursorX, ProfileX(plot.area, {1, 3}, 2));
    EXPECT_TRUE(std::any_of(plot.texts.begin(), plot.texts.end(),
                            [](const PlotText& t) { return t.strText == "cursor"; }));
}

// Only values 40 and 60 occur, so the bars span just those values, and the largest count, 10,
// reaches the top.
TEST(PixelStatsGeometry, HistogramSpansTheValuesThatOccurAndSpectrumLeavesOutTheMean) {
    std::vector<uint64_t> counts(100);
    counts[40] = 5;
    counts[60] = 10;
    const ValueHistogram hist = MakeValueHistogram(600, 200, counts, 1000, 2, "t");
    ASSERT_FALSE(hist.bars.empty());
    EXPECT_EQ(hist.bars.front().x, hist.area.left + 1) << "the first value used at the left";
    EXPECT_GE(hist.bars.back().x, hist.area.right - 30);
    EXPECT_EQ(hist.nTopCount, 10u);
    EXPECT_EQ(std::min_element(hist.bars.begin(), hist.bars.end(),
                               [](const ValueBar& a, const ValueBar& b) { return a.nTop < b.nTop; })
                  ->nTop,
              hist.area.top);

    // Bin 0, the mean of 1000, is left out, which leaves four points, and the tallest of them, 2
    // in bin 2, sets the top. At 100 Hz a bin, bin 4 is 400 Hz.
    const std::vector<double> amplitude{1000, 0.5, 2, 0.25, 0};
    const SpectrumPlot spectrum = MakeSpectrumPlot(600, 200, amplitude, 100, "t");
    EXPECT_EQ(spectrum.points.size(), 4u);
    EXPECT_DOUBLE_EQ(spectrum.dTop, 2);
    EXPECT_DOUBLE_EQ(spectrum.dMaxHz, 400);
    EXPECT_EQ(spectrum.points[1].y, spectrum.area.top) << "the 200 Hz peak at the top";

    // 32,769 bins in a 600-column plot are thinned to at most two points per column, yet bin
    // 1000's lone 2 must survive the thinning.
    std::vector<double> many(32769, 0.5);
    many[1000] = 2;
    const SpectrumPlot dense = MakeSpectrumPlot(600, 200, many, 6, "t");
    EXPECT_LE(dense.points.size(), 2u * 600) << "a few points per column";
    EXPECT_TRUE(std::any_of(dense.points.begin(), dense.points.end(),
                            [&](const TracePoint& p) { return p.y == dense.area.top; }))
        << "a single bin's peak still shows";
}

// The double nearest 0.995 lies just below it, yet it must read 1.00. -0.001 rounds to 0.00 with
// no minus sign, and NaN reads as a dash.
TEST(PixelStatsText, NumbersReadWithThousandsAndFixedDecimals) {
    const std::pair<double, const char*> cases[] = {
        {1234.5678, "1,234.57"}, {0.995, "1.00"}, {-2.5, "-2.50"}, {-0.001, "0.00"},
        {1e6, "1,000,000.00"},   {NAN, "-"}};
    for (const auto& [d, szText] : cases)
        EXPECT_EQ(FixedText(d, 2), szText) << d;
    EXPECT_EQ(FixedText(7.25, 0), "7");
}
