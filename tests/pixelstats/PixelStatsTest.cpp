/*
 * Tests CPixelStats, which accumulates lines of a set width per pixel: sums, squares, minimum,
 * maximum, line totals, line means and a histogram. Lines of another width count as skipped,
 * Sums(n) reads the newest blocks from a ring, and Sums() reads the running totals.
 */
#include "PixelStats.h"
#include "PixelMoments.h"
#include "PixelStatsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Three lines of four pixels, the second pixel never changing, and two lines
// of other lengths among them:
//   pixel    0    1    2    3
//   line 1  10    7  100    1     (sum 118)
//   line 2  12    7  104    3     (sum 126)
//   line 3  14    7   96    5     (sum 122)
TEST(PixelStats, SumsEveryPixelAndSkipsLinesOfOtherLengths) {
    CPixelStats stats;
    stats.SetWidth(4);
    Feed(stats, {{10, 7, 100, 1}, {1, 2, 3}, {12, 7, 104, 3}, {1, 2, 3, 4, 5}, {14, 7, 96, 5}});

    // The three-sample and five-sample lines differ from width 4, so they count only as skipped.
    EXPECT_EQ(stats.Lines(), 3u);
    EXPECT_EQ(stats.SkippedLines(), 2u);
    const PixelSums sums = stats.Sums();
    EXPECT_EQ(sums.nWidth, 4);
    EXPECT_EQ(sums.nLines, 3u);
    EXPECT_EQ(sums.sum, (std::vector<uint64_t>{36, 21, 300, 9}));
    const std::vector<PixelWide> squares{100 + 144 + 196, 3 * 49, 10000 + 10816 + 9216, 1 + 9 + 25};
    EXPECT_TRUE(sums.sumSquares == squares);
    EXPECT_EQ(sums.min, (std::vector<uint16_t>{10, 7, 96, 1}));
    EXPECT_EQ(sums.max, (std::vector<uint16_t>{14, 7, 104, 5}));
    // Line totals and their squares add up across lines; each mean is a line total over 4 pixels,
    // 118 / 4 = 29.5.
    EXPECT_TRUE(sums.lineSum == 118 + 126 + 122);
    EXPECT_TRUE(sums.lineSumSquares == PixelWide{118 * 118 + 126 * 126 + 122 * 122});
    EXPECT_EQ(sums.lineMeans, (std::vector<float>{29.5f, 31.5f, 30.5f}));
    // Four pixels: every sample of every line is sampled.
    ASSERT_EQ(sums.histogram.size(), std::size_t{PIXEL_HISTOGRAM_VALUES});
    EXPECT_EQ(sums.histogram[7], 3u);
    EXPECT_EQ(sums.histogram[104], 1u);
    uint64_t nSampled = 0;
    for (uint64_t n : sums.histogram)
        nSampled += n;
    EXPECT_EQ(nSampled, 12u);
}

TEST(PixelStats, ANewWidthOrAResetStartsAfresh) {
    CPixelStats stats;
    stats.SetWidth(2);
    Feed(stats, {{1, 2}, {3}});
    // Setting the width it already has leaves the sums alone; a different width clears both the
    // line and the skipped counts.
    stats.SetWidth(2);
    EXPECT_EQ(stats.Lines(), 1u) << "the same width keeps what was summed";
    stats.SetWidth(3);
    EXPECT_EQ(stats.Lines(), 0u);
    EXPECT_EQ(stats.SkippedLines(), 0u);
    Feed(stats, {{1, 2, 3}});
    stats.Reset();
    EXPECT_EQ(stats.Sums().nLines, 0u);
    EXPECT_EQ(stats.Sums().sum, (std::vector<uint64_t>{0, 0, 0}));

    CPixelStats unset;
    // Without SetWidth no line matches the width, so every line is counted as skipped.
    Feed(unset, {{1, 2}});
    EXPECT_EQ(unset.SkippedLines(), 1u) << "no width set: every line is skipped";
}

// Line t of one pixel reads t / 1000: the block it falls in.
CPixelStats BlockNumbered(int nLines) {
    CPixelStats stats;
    stats.SetWidth(1);
    for (int t = 0; t < nLines; ++t) {
        // Each line holds its block's number, so a sum or minimum shows which blocks Sums took;
        // the cases below take blocks of 1000 lines.
        const uint16_t v = static_cast<uint16_t>(t / PIXEL_BLOCK_LINES);
        stats.OnLine(&v, 1);
    }
    return stats;
}

TEST(PixelStats, TheLastLinesAreWholeBlocksAndTheOneBeingFilled) {
    const CPixelStats stats = BlockNumbered(3250); // blocks 0, 1, 2 and a quarter of 3
    struct Case {
        int64_t nAsked;
        uint64_t nLines;
        uint64_t nSum;
        uint16_t nMin;
    } const cases[] = {
        {PIXEL_SINCE_START, 3250, 1000 * (0 + 1 + 2) + 250 * 3, 0},
        {1, 250, 250 * 3, 3},
        {700, 250, 250 * 3, 3}, // the block being filled is nearest
        {1000, 1250, 1000 * 2 + 250 * 3, 2},
        {2250, 2250, 1000 * (1 + 2) + 250 * 3, 1},
        {1000000, 3250, 1000 * (0 + 1 + 2) + 250 * 3, 0},
    };
    // Sums(n) gives the newest whole blocks plus the partial one, choosing the span whose line
    // count lies nearest n: for 700, 250 (450 away) beats 1250 (550 away); for 1000, 1250 wins.
    // Block 3 is always in, hence max 3 and 250 threes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nAsked);
        const PixelSums sums = stats.Sums(c.nAsked);
        EXPECT_EQ(sums.nLines, c.nLines);
        EXPECT_EQ(sums.sum[0], c.nSum);
        EXPECT_EQ(sums.min[0], c.nMin);
        EXPECT_EQ(sums.max[0], 3);
        EXPECT_EQ(sums.lineMeans.size(), c.nLines);
        EXPECT_EQ(sums.histogram[3], 250u);
    }
}

TEST(PixelStats, TheRingKeepsTheNewestMillionLinesAndTheTotalsEveryLine) {
    const CPixelStats stats = BlockNumbered(1002000); // blocks 0 to 1001, all whole
    // Asking twice the window yields just the window: the oldest two blocks, values 0 and 1, are
    // dropped, so the sum covers blocks 2 to 1001 and the line means are capped.
    const PixelSums window = stats.Sums(PIXEL_WINDOW_LINES * 2);
    EXPECT_EQ(window.nLines, uint64_t{PIXEL_WINDOW_LINES});
    EXPECT_EQ(window.sum[0], 1000u * (1001u * 1002u / 2 - 1)); // blocks 2 to 1001
    EXPECT_EQ(window.min[0], 2);
    EXPECT_EQ(window.lineMeans.size(), std::size_t{PIXEL_LINE_MEANS});
    EXPECT_EQ(window.lineMeans.back(), 1001.0f);
    EXPECT_EQ(window.histogram[1], 0u);
    EXPECT_EQ(window.histogram[2], 1000u);

    // The totals keep blocks 0 and 1: minimum 0 and 1000 ones.
    const PixelSums total = stats.Sums();
    EXPECT_EQ(total.nLines, 1002000u);
    EXPECT_EQ(total.sum[0], 1000u * (1001u * 1002u / 2));
    EXPECT_EQ(total.min[0], 0);
    EXPECT_EQ(total.histogram[1], 1000u);
}

// A pixel's sum of squares outgrows 64 bits after about 4e9 lines at full scale.
TEST(PixelStats, VarianceStaysExactBeyondSixtyFourBitSums) {
    // 65535² × 2^33 ≈ 3.7e19 exceeds 2^64 ≈ 1.8e19, so these sums need PixelWide; a constant pixel
    // gives variance 0.
    const uint64_t n = uint64_t{1} << 33;
    const PixelWide full = 65535;
    EXPECT_EQ(SampleVariance(n, full * n, full * full * n), 0.0);
    // Half the lines 0, half 65535.
    const double dExpected =
        65535.0 * 65535.0 / 4 * static_cast<double>(n) / static_cast<double>(n - 1);
    // Every sample lies 32767.5 from the mean: a population variance of 65535²/4, scaled by
    // n/(n−1).
    EXPECT_DOUBLE_EQ(SampleVariance(n, full * (n / 2), full * full * (n / 2)), dExpected);
}

} // namespace
