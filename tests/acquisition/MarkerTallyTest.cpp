// The framing rule's tally of a stream fed in pieces of any size.
#include "LineMarker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A followed by B form the two-word line marker; the test stream places such pairs at 1, 5, 7 and
// 10.
constexpr uint16_t A = LINE_MARKER_FIRST;
constexpr uint16_t B = LINE_MARKER_SECOND;

} // namespace

// However the stream is cut, the same markers, lines and counts at its places;
// a pair split between two pieces or at a place counts once, after the place.
TEST(MarkerTally, PiecesOfAnySizeCountTheSame) {
    // With markers at 1, 5, 7 and 10, the three lines hold 1 2, nothing and 3; the 7 in front is
    // the lead and 4 5 6 the tail.
    const std::vector<uint16_t> stream = {7, A, B, 1, 2, A, B, A, B, 3, A, B, 4, 5, 6};
    // Place 7 falls on a pair's first word, 11 between the two words of the pair at 10, and 40
    // past the 15 samples.
    const std::vector<uint64_t> places = {0, 7, 11, 40};
    // Each piece size from 1 to the whole stream: with pieces of 2, for instance, the pair at 1 is
    // split between the first two pieces.
    for (std::size_t nPiece = 1; nPiece <= stream.size(); ++nPiece) {
        SCOPED_TRACE(nPiece);
        CMarkerTally tally(places);
        std::vector<uint64_t> found;
        tally.m_onMarker = [&found](uint64_t nPos) { found.push_back(nPos); };
        for (std::size_t i = 0; i < stream.size(); i += nPiece)
            tally.Feed(stream.data() + i, std::min(nPiece, stream.size() - i));
        // Each is the position of the marker's first word, in stream order.
        EXPECT_EQ(found, (std::vector<uint64_t>{1, 5, 7, 10}));
        EXPECT_EQ(tally.Lines(), 3u);
        EXPECT_EQ(tally.LineSamples(), 3u); // 1 2, nothing, 3
        EXPECT_EQ(tally.SamplesBefore(), 1u);
        EXPECT_EQ(tally.SamplesAfter(), 3u);
        EXPECT_EQ(tally.MarkersBefore(0), 0u);
        EXPECT_EQ(tally.MarkersBefore(1), 2u) << "the pair at 5 lies whole before 7";
        EXPECT_EQ(tally.MarkersBefore(2), 3u) << "the pair at 10 is split by 11";
        EXPECT_EQ(tally.MarkersBefore(3), 4u) << "past the end: all";
        EXPECT_EQ(tally.Fault(true), "");
    }
}

// What the rule refuses, whole or while it is still being fed.
TEST(MarkerTally, FaultsSayWhatIsWrong) {
    // Feed is skipped for an empty stream so that no empty piece reaches it; each call uses a new
    // tally without places.
    const auto Fault = [](std::vector<uint16_t> s, bool bEnded) {
        CMarkerTally tally;
        if (!s.empty())
            tally.Feed(s.data(), s.size());
        return tally.Fault(bEnded);
    };
    // Inserts nStretch 9s at index nAt, lengthening the lead, line or tail that holds that index.
    const auto With = [](std::vector<uint16_t> s, std::size_t nAt, std::size_t nStretch) {
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(nAt), nStretch, 9);
        return s;
    };
    const std::size_t nMost = LONGEST_LINE_SAMPLES;
    const std::vector<uint16_t> two = {A, B, 1, A, B, 2, A, B};
    EXPECT_EQ(Fault({}, true), "holds no samples");
    EXPECT_EQ(Fault({1, 2}, true), "is no recording: it holds no line marker (0xAAAA 0x5555)");
    EXPECT_EQ(Fault({1, A, B, 2}, true),
              "holds no whole line: it has one line marker, and a line runs from one to the next");
    EXPECT_EQ(Fault({1, A, B, 2}, false), "") << "more may follow";
    EXPECT_EQ(Fault(With(two, 2, nMost - 1), true), "") << "the longest line";
    EXPECT_EQ(Fault(With(two, 0, nMost), true), "") << "the longest lead";
    EXPECT_EQ(Fault(With(two, 8, nMost), true), "") << "the longest tail";
    EXPECT_EQ(Fault(With(two, 5, nMost), true),
              "is damaged: 1,048,573 samples without a line marker after line 1 (a line has at "
              "most 1,048,572)");
    EXPECT_EQ(Fault(With(two, 0, nMost + 1), true),
              "is damaged: 1,048,573 samples without a line marker before the first line marker "
              "(a line has at most 1,048,572)");
    EXPECT_EQ(Fault(With(two, 8, nMost + 1), true),
              "is damaged: 1,048,573 samples without a line marker after line 2 (a line has at "
              "most 1,048,572)");
    // A stretch still open when input stops is already refused once it passes the limit, so the
    // message can say only "more than".
    EXPECT_EQ(Fault(With({A, B}, 2, nMost + 1), false),
              "is damaged: more than 1,048,572 samples without a line marker after the first line "
              "marker")
        << "known before the line ends";
}
