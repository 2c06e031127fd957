#include "PixelFigures.h"
#include "PixelStatsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

PixelFigures FiguresOf(int nWidth, const std::vector<std::vector<uint16_t>>& lines) {
    CPixelStats stats;
    stats.SetWidth(nWidth);
    Feed(stats, lines);
    return ComputePixelFigures(stats.Sums());
}

// The table of PixelStats.SumsEveryPixelAndSkipsLinesOfOtherLengths, by hand:
// means 12, 7, 100, 3; variances 4, 0, 16, 4 (T = 6); line means 29.5, 31.5,
// 30.5 (variance 1 < T / 4: no common part).
TEST(PixelFigures, ThreeLinesByHand) {
    const PixelFigures f = FiguresOf(4, {{10, 7, 100, 1}, {12, 7, 104, 3}, {1, 2}, {14, 7, 96, 5}});
    EXPECT_EQ(f.nLines, 3u);
    EXPECT_EQ(f.mean, (std::vector<double>{12, 7, 100, 3}));
    EXPECT_EQ(f.stdDev, (std::vector<double>{2, 0, 4, 2}));
    EXPECT_EQ(f.min, (std::vector<uint16_t>{10, 7, 96, 1}));
    EXPECT_EQ(f.max, (std::vector<uint16_t>{14, 7, 104, 5}));
    EXPECT_DOUBLE_EQ(f.dMeanLevel, 30.5);
    EXPECT_DOUBLE_EQ(f.dTemporalNoise.value_or(-1), std::sqrt(6.0));
    // Spatial variance of the means 6481 / 3, less T / L = 2.
    EXPECT_DOUBLE_EQ(f.dFixedPattern.value_or(-1), std::sqrt(6481.0 / 3 - 2));
    EXPECT_DOUBLE_EQ(f.dLineNoise.value_or(-1), 0);
    EXPECT_DOUBLE_EQ(f.dPixelNoise.value_or(-1), std::sqrt(6.0));
    EXPECT_FALSE(f.dPrnuPercent.has_value()) << "no dark reference";
    EXPECT_EQ(f.histogram.nFirst, 1);
    EXPECT_EQ(f.histogram.nBinWidth, 1);
    ASSERT_EQ(f.histogram.counts.size(), 104u);
    EXPECT_EQ(f.histogram.counts[7 - 1], 3u);
}

// One line tells the means but not the temporal noise, nor therefore what
// of the spread is fixed: those figures are not given, not given as 0.
TEST(PixelFigures, ASingleLineGivesNoFigureThatNeedsTheTemporalNoise) {
    const PixelFigures f = FiguresOf(4, {{5, 6, 7, 8}});
    EXPECT_EQ(f.stdDev, (std::vector<double>(4, 0.0)));
    EXPECT_DOUBLE_EQ(f.dMeanLevel, 6.5);
    EXPECT_FALSE(f.dTemporalNoise.has_value());
    EXPECT_FALSE(f.dFixedPattern.has_value());
    EXPECT_FALSE(f.dFixedPatternWithoutDefects.has_value());
    EXPECT_FALSE(f.dLineNoise.has_value());
    EXPECT_FALSE(f.dPixelNoise.has_value());
    EXPECT_TRUE(f.defects.empty());
    EXPECT_EQ(f.spectrum.nLines, 0) << "too few lines for a spectrum";
}

TEST(PixelFigures, NoLinesGiveZerosNotNaN) {
    const PixelFigures f = FiguresOf(4, {{1, 2, 3}});
    EXPECT_EQ(f.nLines, 0u);
    EXPECT_EQ(f.mean, (std::vector<double>(4, 0.0)));
    EXPECT_FALSE(f.dTemporalNoise.has_value());
    EXPECT_FALSE(f.dFixedPattern.has_value());
    EXPECT_TRUE(f.histogram.counts.empty());
}

// Both pixels move together: the line means vary by T, all of it common.
// Each pixel 0, 2, 0, 2: variance 4/3; so are the line means.
TEST(PixelFigures, NoiseCommonToTheLineIsTheLineNoise) {
    const PixelFigures together = FiguresOf(2, {{0, 0}, {2, 2}, {0, 0}, {2, 2}});
    EXPECT_DOUBLE_EQ(together.dLineNoise.value_or(-1), std::sqrt(4.0 / 3));
    EXPECT_NEAR(together.dPixelNoise.value_or(-1), 0, 1e-9);
    // Opposite: the line means stay put, all the noise is the pixels' own.
    const PixelFigures apart = FiguresOf(2, {{0, 2}, {2, 0}, {0, 2}, {2, 0}});
    EXPECT_DOUBLE_EQ(apart.dLineNoise.value_or(-1), 0);
    EXPECT_DOUBLE_EQ(apart.dPixelNoise.value_or(-1), std::sqrt(4.0 / 3));
}

TEST(PixelFigures, TheSpectrumFindsASineOnTheLineMeans) {
    std::vector<std::vector<uint16_t>> lines;
    for (int t = 0; t < 1024; ++t) {
        const double v = 1000 + 100 * std::sin(2 * M_PI * 64 * t / 1024.0);
        lines.push_back({static_cast<uint16_t>(std::lround(v)), 500});
    }
    const PixelFigures f = FiguresOf(2, lines);
    ASSERT_EQ(f.spectrum.nLines, 1024);
    ASSERT_EQ(f.spectrum.amplitude.size(), 513u);
    const auto peak = std::max_element(f.spectrum.amplitude.begin(), f.spectrum.amplitude.end());
    EXPECT_EQ(peak - f.spectrum.amplitude.begin(), 64);
    EXPECT_NEAR(*peak, 50, 0.5) << "the line mean of 2 pixels moves by half the sine";
    EXPECT_LT(f.spectrum.amplitude[200], 0.5);
}

// 64 pixels on a slope with a small fixed pattern and noise of 3 DN; pixel 10
// dead, pixel 30 hot, pixel 50 ten times noisier.
TEST(PixelFigures, DeadHotAndNoisyPixelsAreFound) {
    std::vector<std::vector<uint16_t>> lines;
    for (int t = 0; t < 100; ++t) {
        std::vector<uint16_t> line(64);
        for (int i = 0; i < 64; ++i) {
            const int nNoise = (t + i) % 2 == 0 ? 3 : -3;
            int v = 1000 + i + (i * 7) % 5 + nNoise;
            if (i == 10)
                v = 200 + nNoise;
            if (i == 30)
                v += 500;
            if (i == 50)
                v += 9 * nNoise;
            line[static_cast<std::size_t>(i)] = static_cast<uint16_t>(v);
        }
        lines.push_back(line);
    }
    const PixelFigures f = FiguresOf(64, lines);
    const std::vector<PixelDefect> expected{
        {10, PixelDefectKind::Dead}, {30, PixelDefectKind::Hot}, {50, PixelDefectKind::Noisy}};
    EXPECT_EQ(f.defects, expected);
    EXPECT_STREQ(PixelDefectKindName(PixelDefectKind::Noisy), "noisy");
}

TEST(PixelFigures, AFlatQuietLineHasNoDefects) {
    // Quantisation steps of one DN on an otherwise uniform sensor are no defect.
    const PixelFigures f = FiguresOf(
        8, {{100, 101, 100, 100, 99, 100, 100, 101}, {100, 100, 100, 101, 100, 100, 100, 100}});
    EXPECT_TRUE(f.defects.empty());
}

TEST(PixelFigures, HistogramBinsSpanTheValuesThatOccur) {
    std::vector<uint64_t> histogram(PIXEL_HISTOGRAM_VALUES, 0);
    histogram[1000] = 2;
    histogram[1001] = 3;
    histogram[1999] = 4;
    const PixelHistogram reduced = ReduceHistogram(histogram, 100);
    EXPECT_EQ(reduced.nFirst, 1000);
    EXPECT_EQ(reduced.nBinWidth, 10);
    ASSERT_EQ(reduced.counts.size(), 100u);
    EXPECT_EQ(reduced.counts.front(), 5u);
    EXPECT_EQ(reduced.counts.back(), 4u);
}

} // namespace
