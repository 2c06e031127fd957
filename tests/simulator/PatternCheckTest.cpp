/*
 * Runs CPatternCheck over streams of 16-bit samples built from test-pattern lines and checks its
 * counts of good, lost, repeated and damaged lines. It also checks the samples before the first
 * line (head) and after the last (tail), and the first and last line numbers. Lines are found
 * after an A, B marker, or, when a width is given, at that fixed width without markers. Each
 * stream is fed through Feed in pieces of a chosen size, so markers and lines fall across piece
 * ends, and the counts are read from Result afterwards.
 */
#include "PatternCheck.h"
#include "TestPattern.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A and B are the two words of the marker placed before each line.
constexpr uint16_t A = 0xAAAA;
constexpr uint16_t B = 0x5555;

std::vector<uint16_t> PatternLine(uint32_t nNumber, int nPixels = 512) {
    std::vector<uint16_t> line(static_cast<std::size_t>(nPixels));
    FillTestPattern(nNumber, nPixels, line.data());
    return line;
}

// The all-ready stream of the numbered lines, each behind a marker, with a
// piece of a line before the first marker and the next line's start at the end.
std::vector<uint16_t> MarkedStream(const std::vector<uint32_t>& numbers) {
    // The three leading samples are head. The closing marker plus 1, 2 gives two tail samples, the
    // start of a line that never completes. Each marked line takes 2 + 512 = 514 samples.
    std::vector<uint16_t> stream = {7, 8, 9};
    for (uint32_t n : numbers) {
        stream.insert(stream.end(), {A, B});
        const std::vector<uint16_t> line = PatternLine(n);
        stream.insert(stream.end(), line.begin(), line.end());
    }
    stream.insert(stream.end(), {A, B, 1, 2});
    return stream;
}

// Fed in pieces of nPiece samples, so that markers and lines fall across them.
PatternCheckResult Check(const std::vector<uint16_t>& stream, std::size_t nPiece,
                         int nUnmarkedWidth = 0) {
    CPatternCheck check(nUnmarkedWidth);
    for (std::size_t i = 0; i < stream.size(); i += nPiece)
        check.Feed(stream.data() + i, std::min(nPiece, stream.size() - i));
    return check.Result();
}

} // namespace

TEST(PatternCheck, CountsGoodLostAndRepeatedLinesWhereverThePiecesEnd) {
    const std::vector<uint16_t> stream = MarkedStream({5, 6, 9, 10, 8, 10, 11});
    // Pieces of 1 to 3 samples split markers. Pieces of 513 to 515 sit around the 514 samples of
    // one marked line and so drift against the lines.
    for (std::size_t nPiece : {1, 2, 3, 513, 514, 515, 100000}) {
        SCOPED_TRACE(nPiece);
        const PatternCheckResult r = Check(stream, nPiece);
        EXPECT_EQ(r.nSamples, stream.size());
        EXPECT_EQ(r.nGoodLines, 7u);
        EXPECT_EQ(r.nLostLines, 2u) << "7 and 8 before 9";
        EXPECT_EQ(r.nRepeatedLines, 2u) << "8 and 10 again";
        EXPECT_EQ(r.nDamagedLines, 0u);
        EXPECT_EQ(r.nHeadSamples, 3u);
        EXPECT_EQ(r.nTailSamples, 2u);
        EXPECT_EQ(r.nFirstNumber, 5u);
        EXPECT_EQ(r.nLastNumber, 11u);
    }
}

TEST(PatternCheck, LinesOfOtherLengthOrContentAreDamaged) {
    std::vector<uint16_t> stream = MarkedStream({1, 2, 3, 4});
    stream[3 + 2 + 514 + 100] ^= 1;                 // a sample of line 2
    stream.insert(stream.begin() + 3 + 3 * 514, 0); // line 3 one sample longer
    const PatternCheckResult r = Check(stream, 1000);
    EXPECT_EQ(r.nGoodLines, 2u);
    EXPECT_EQ(r.nDamagedLines, 2u);
    EXPECT_EQ(r.nLostLines, 2u) << "the damaged lines' numbers are missing between 1 and 4";
    EXPECT_FALSE(r.Clean());

    const std::vector<uint16_t> narrow = PatternLine(3, 256);
    std::vector<uint16_t> mixed = {A, B};
    mixed.insert(mixed.end(), narrow.begin(), narrow.end());
    mixed.insert(mixed.end(), {A, B});
    EXPECT_TRUE(Check(mixed, 7).Clean()) << "256-pixel lines are whole lines too";
    EXPECT_EQ(Check(mixed, 7).nGoodLines, 1u);

    std::vector<uint16_t> endless = {A, B};
    // The first marker is followed by 3 * kMaxLineSamples - 2 samples of 64 and then a marker, far
    // more than a line can hold.
    endless.resize(3 * CPatternCheck::kMaxLineSamples, 64);
    endless.insert(endless.end(), {A, B});
    EXPECT_EQ(Check(endless, 4096).nDamagedLines, 1u) << "a line too long to keep";
}

TEST(PatternCheck, StreamWithoutMarkersIsAllHeadUnlessItsLinesHaveAFixedWidth) {
    std::vector<uint16_t> stream;
    for (uint32_t n : {20u, 21u, 23u}) {
        const std::vector<uint16_t> line = PatternLine(n);
        stream.insert(stream.end(), line.begin(), line.end());
    }
    stream.insert(stream.end(), {1, 2, 3});
    const PatternCheckResult marked = Check(stream, 100);
    EXPECT_EQ(marked.nGoodLines, 0u);
    EXPECT_EQ(marked.nHeadSamples, stream.size());

    const PatternCheckResult unmarked = Check(stream, 100, 512);
    EXPECT_EQ(unmarked.nGoodLines, 3u);
    EXPECT_EQ(unmarked.nLostLines, 1u);
    EXPECT_EQ(unmarked.nTailSamples, 3u);
    // The wrong width: each line's first half passes, its second half does not.
    EXPECT_EQ(Check(stream, 100, 256).nDamagedLines, 3u);
}
