/*
 * Tests the two ways CAcquisition fetches from the scripted fake library. In the all-ready mode
 * the stream is copied, in pieces of at most FETCH_PIECE_BYTES, into the sample ring. Each run of
 * samples between one marker pair and the next is stored as a numbered line in the next slot of
 * the line store, and the read and write positions stay inside the ring. In the image-by-image
 * mode a byte count is asked for and then one line is taken per call. Both modes stop at a time
 * budget read through m_pfnNow and leave m_bFetchUnfinished set for the next fetch. Neither
 * fetches while a capture to file is pending.
 */
#include "AcquisitionFixture.h"

#include <chrono>

namespace {

// A line opens with A followed by B and is closed by the next A B; a lone A or B between them is
// data.
constexpr uint16_t A = LINE_MARKER_FIRST;
constexpr uint16_t B = LINE_MARKER_SECOND;
// Start positions are measured back from the ring's end so that markers and lines cross it.
constexpr int kRingEnd = RING_SAMPLES;

// Before fetch i, fetches[i] is appended and the result is compared with results[i]; the lines are
// compared once all fetches are done. For example, {A},{B,6},{A},{B} returns false three times and
// then true, because {6} is stored only when its closing B lands.
struct FramingCase {
    const char* szName;
    int nStartPos;                              // where the stream lands in the ring
    std::vector<std::vector<uint16_t>> fetches; // what is ready at each fetch
    std::vector<bool> results;                  // what each fetch returns
    std::vector<std::vector<uint16_t>> lines;   // the lines stored, in order
};

// Lets gtest print the case name instead of a dump of the struct's bytes.
void PrintTo(const FramingCase& c, std::ostream* os) {
    *os << c.szName;
}

// In "LineClosedByNextMarker" the first fetch stores {1,2} and leaves {4,5} open; the second
// fetch's A B closes it. In "NewestSampleAAAA…" the trailing A could be half of a marker, so the
// first fetch stores nothing.
const FramingCase kFramingCases[] = {
    {"LineClosedByNextMarker",
     0,
     {{A, B, 1, 2, 3, A, B, 4, 5}, {A, B}},
     {true, true},
     {{1, 2, 3}, {4, 5}}},
    {"MarkerAcrossRingEnd", kRingEnd - 1, {{A, B, 7, 8, A, B}}, {true}, {{7, 8}}},
    {"LineAcrossRingEnd", kRingEnd - 4, {{A, B, 1, 2, 3, 4, 5, A, B}}, {true}, {{1, 2, 3, 4, 5}}},
    {"ZeroLengthLine", 0, {{A, B, A, B}}, {true}, {{}}},
    {"LongLineStoresFirst512", 100, {StreamOf({Ramp(600)})}, {true}, {Ramp(600)}},
    {"NewestSampleAAAAIsNotYetAMarker", 0, {{A, B, 1, 2, A}, {B}}, {false, true}, {{1, 2}}},
    {"SamplesBeforeFirstMarkerDropped", 0, {{9, 9, 9, A, B, 1, A, B}}, {true}, {{1}}},
    {"MarkerSplitOverFetches", 0, {{A}, {B, 6}, {A}, {B}}, {false, false, false, true}, {{6}}},
    {"LoneAAAAInsideLineIsData", 0, {{A, B, A, 1, B, A, A, B}}, {true}, {{A, 1, B, A}}},
    {"NothingReady", 0, {{}}, {false}, {}},
};

class FramingTest : public AcquisitionTest, public ::testing::WithParamInterface<FramingCase> {};

} // namespace

TEST_P(FramingTest, StoresTheLinesBetweenMarkers) {
    const FramingCase& c = GetParam();
    StartAt(c.nStartPos);
    for (std::size_t i = 0; i < c.fetches.size(); ++i) {
        m_fake.AppendStream(c.fetches[i]);
        EXPECT_EQ(m_acq.FetchAllReadyData(), c.results[i]) << "fetch " << i;
        // Checked after every fetch, since several cases start near the ring's end and wrap.
        EXPECT_GE(m_acq.m_nReadPos, 0);
        EXPECT_LT(m_acq.m_nReadPos, RING_SAMPLES);
        EXPECT_GE(m_acq.m_nWritePos, 0);
        EXPECT_LT(m_acq.m_nWritePos, RING_SAMPLES);
    }
    ExpectStoredLines(c.lines);
    EXPECT_EQ(m_frame.m_messages.size(), c.fetches.size()) << "every successful fetch posts 501";
}

// The generator names each instance after szName, e.g.
// Streams/FramingTest.StoresTheLinesBetweenMarkers/ZeroLengthLine.
INSTANTIATE_TEST_SUITE_P(Streams, FramingTest, ::testing::ValuesIn(kFramingCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// Nine samples move the write position to 9. The first line closes at the A at index 5, which
// stays the read position because the line {4,5} behind it is still open. m_nLineSize is 3, the
// length of the last closed line.
TEST_F(AcquisitionTest, ReadPositionWaitsOnTheMarkerOfTheOpenLine) {
    m_fake.AppendStream({A, B, 1, 2, 3, A, B, 4, 5});
    ASSERT_TRUE(m_acq.FetchAllReadyData());
    EXPECT_EQ(m_acq.m_nReadPos, 5);
    EXPECT_EQ(m_acq.m_nWritePos, 9);
    EXPECT_EQ(m_acq.m_nLineSize, 3);
    EXPECT_EQ(m_frame.m_messages, std::vector<AcqMessage>{WM_ACQ_COUNTERS});
}

// The stale B at index 5 lies at the write position, beyond the newest data, so it must not
// complete the marker. Only the B fetched into index 5 closes {1,2}.
TEST_F(AcquisitionTest, NewestSampleAAAAWaitsEvenWithAStale5555BeyondIt) {
    g_wSampleRing[5] = B; // left from an earlier pass of the ring
    m_fake.AppendStream({A, B, 1, 2, A});
    EXPECT_FALSE(m_acq.FetchAllReadyData());
    EXPECT_EQ(m_acq.m_nLineCount, 0u);
    m_fake.AppendStream({B});
    EXPECT_TRUE(m_acq.FetchAllReadyData());
    ExpectStoredLines({{1, 2}});
}

TEST_F(AcquisitionTest, TotalIsTakenEvenAndBelow1GiB) {
    // Bit 30 and bit 0 of the total are dropped: 0x40000005 becomes 4 bytes.
    m_fake.AppendStream({A, B, 7, 8});
    // With the two dropped bits, 0x40000005 gives 4 bytes, i.e. two samples: only A B land, so the
    // write position is 2.
    m_fake.Script("TORVGetTotalCaptureBytes", {FakeReply::Value(0x40000005)});
    m_acq.FetchAllReadyData();
    EXPECT_EQ(m_fake.Calls(),
              (std::vector<std::string>{"TORVGetTotalCaptureBytes()", "TORVCaptureBuffer(4)"}));
    EXPECT_EQ(m_acq.m_nWritePos, 2);
}

// Four samples four places before the end fill the ring exactly, so they take a single call of 8
// bytes, and the write position wraps to 0 rather than reaching kRingEnd. The A in the ring's last
// sample waits for its B at index 0.
TEST_F(AcquisitionTest, DataEndingAtTheRingsEndTakesOneCallAndWrapsTheWritePosition) {
    StartAt(kRingEnd - 4);
    m_fake.AppendStream({A, B, 1, A});
    m_acq.FetchAllReadyData();
    EXPECT_EQ(m_fake.Calls(),
              (std::vector<std::string>{"TORVGetTotalCaptureBytes()", "TORVCaptureBuffer(8)"}));
    EXPECT_EQ(m_acq.m_nWritePos, 0);
    m_fake.AppendStream({B});
    EXPECT_TRUE(m_acq.FetchAllReadyData());
    ExpectStoredLines({{1}});
}

// An empty line still takes slot 0 and number 1 with length 0, but it writes no samples, so 0x1234
// stays.
TEST_F(AcquisitionTest, ZeroLengthLineLeavesItsSlotSamples) {
    g_wLineStore[0][0] = 0x1234;
    m_fake.AppendStream({A, B, A, B});
    m_acq.FetchAllReadyData();
    EXPECT_EQ(g_nLineLength[0], 0);
    EXPECT_EQ(g_dwLineNumber[0], 1u);
    EXPECT_EQ(g_wLineStore[0][0], 0x1234);
}

// The second fetch's total call is no longer scripted to fail, so the capture call is the one that
// fails there.
TEST_F(AcquisitionTest, FailedAllReadyCallsPostNothing) {
    m_fake.AppendStream(StreamOf({Ramp(10)}));
    m_fake.Script("TORVGetTotalCaptureBytes", {FakeReply::Fail()});
    EXPECT_FALSE(m_acq.FetchAllReadyData());
    m_fake.Script("TORVCaptureBuffer", {FakeReply::Fail()});
    EXPECT_FALSE(m_acq.FetchAllReadyData());
    EXPECT_TRUE(m_frame.m_messages.empty());
    EXPECT_EQ(m_acq.m_nLineCount, 0u);
    EXPECT_EQ(m_acq.m_nWritePos, 0);
}

// The first half of a wrapped piece is recorded when it lands, so it is framed
// at once too: a cable pulled before the second half leaves no next fetch to
// frame it, and the recording would hold a line the counts never had.
TEST_F(AcquisitionTest, WrappedCaptureWhoseSecondCallFailsFramesItsFirstHalfAtOnce) {
    // The first piece is the six samples A B 1 2 A B up to the ring's end, which closes {1,2}. The
    // second piece, 3 A B, fails yet the fetch still returns true. The next fetch lands those
    // three samples at index 0 and closes {3}.
    StartAt(kRingEnd - 6);
    m_fake.AppendStream({A, B, 1, 2, A, B, 3, A, B});
    m_fake.Script("TORVCaptureBuffer", {FakeReply{}, FakeReply::Fail()});
    EXPECT_TRUE(m_acq.FetchAllReadyData());
    EXPECT_EQ(m_acq.m_nWritePos, 0);
    ExpectStoredLines({{1, 2}});
    EXPECT_EQ(m_frame.m_messages, std::vector<AcqMessage>{WM_ACQ_COUNTERS});
    EXPECT_TRUE(m_acq.FetchAllReadyData());
    ExpectStoredLines({{1, 2}, {3}});
}

// Any nonzero m_nCaptureToFileLines makes both modes return false before any library call.
TEST_F(AcquisitionTest, PendingCaptureToFileStopsBothFetchModes) {
    m_fake.AppendStream(StreamOf({Ramp(4)}));
    m_fake.QueueLine(Ramp(4));
    m_acq.m_nCaptureToFileLines = 50;
    EXPECT_FALSE(m_acq.FetchAllReadyData());
    EXPECT_FALSE(m_acq.FetchImageByImage());
    EXPECT_TRUE(m_fake.Calls().empty());
    EXPECT_TRUE(m_frame.m_messages.empty());
}

// Each line is 1028 bytes, 512 samples plus a marker pair. Lines are added while their total is
// under 10 MiB: 10485760 / 1028 ≈ 10200.2, so 10201 lines.
TEST_F(AcquisitionTest, ReadyDataBeyondHalfTheRingIsTakenInPiecesAndLosesNothing) {
    // 10 MiB ready at once: more than twice the ring. Every line must arrive whole.
    std::vector<std::vector<uint16_t>> lines;
    for (int i = 0; static_cast<int>(lines.size()) * 1028 < 10 * 1024 * 1024; ++i)
        lines.push_back(Ramp(512, i));
    const std::vector<uint16_t> stream = StreamOf(lines);
    StartAt(12345);
    m_fake.AppendStream(stream);

    EXPECT_TRUE(m_acq.FetchAllReadyData());

    EXPECT_EQ(m_fake.StreamLeftBytes(), 0u);
    for (const std::string& call : m_fake.Calls()) {
        if (call.rfind("TORVCaptureBuffer(", 0) == 0) {
            // "TORVCaptureBuffer(" is 18 characters long, so substr(18) is the byte count.
            EXPECT_LE(std::stoi(call.substr(18)), FETCH_PIECE_BYTES) << call;
        }
    }
    ASSERT_EQ(m_acq.m_nLineCount, lines.size());
    // Only the last LINE_STORE_SLOTS lines are still in the store, since line n sits in slot (n -
    // 1) % LINE_STORE_SLOTS. Earlier ones have been overwritten, which is why n starts at count -
    // slots + 1.
    for (uint32_t n = m_acq.m_nLineCount - LINE_STORE_SLOTS + 1; n <= m_acq.m_nLineCount; ++n) {
        const int nSlot = static_cast<int>((n - 1) % LINE_STORE_SLOTS);
        ASSERT_EQ(g_dwLineNumber[nSlot], n);
        ASSERT_EQ(g_wLineStore[nSlot][0], lines[n - 1][0]) << "line " << n;
        ASSERT_EQ(g_wLineStore[nSlot][511], lines[n - 1][511]) << "line " << n;
    }
    EXPECT_EQ(m_frame.m_messages.size(), 1u);
}

// The longest line the framing rule allows arrives whole where the ring has
// least room for it: its closing marker split so that the second word opens a
// whole piece. One sample more and the piece would wrap onto its opening
// marker.
TEST_F(AcquisitionTest, TheLongestLineIsFramedWholeWhereverThePiecesFall) {
    // The first fetch ends on the line's opening A of the closing pair. The second fetch starts
    // with its B and fills one whole piece with 7s.
    constexpr int kPieceSamples = FETCH_PIECE_BYTES / 2;
    for (const uint64_t nLength : {LONGEST_LINE_SAMPLES, LONGEST_LINE_SAMPLES + 1}) {
        SCOPED_TRACE(nLength);
        // Each length starts from an empty ring and store, with line numbering begun again.
        m_acq.ResetAcquisition();
        const std::vector<uint16_t> line = Ramp(static_cast<int>(nLength), 5);
        std::vector<uint16_t> first = StreamOf({Ramp(3)});
        first.insert(first.end(), line.begin(), line.end());
        first.push_back(LINE_MARKER_FIRST);
        std::vector<uint16_t> second = {LINE_MARKER_SECOND};
        second.resize(kPieceSamples, 7);
        m_fake.AppendStream(first);
        m_acq.FetchAllReadyData();
        m_fake.AppendStream(second);
        m_acq.FetchAllReadyData();
        if (nLength == LONGEST_LINE_SAMPLES)
            ExpectStoredLines({Ramp(3), line});
        else
            EXPECT_EQ(m_acq.m_nLineCount, 1u) << "lost: the rule refuses such a line";
    }
}

// Samples that belong to no line are passed over as they are scanned, so that
// the first line after them has the ring's whole room.
TEST_F(AcquisitionTest, SamplesBeforeTheFirstMarkerDoNotCostItsLine) {
    // The 1048000 filler samples precede the framed million-sample line. Padding to RING_SAMPLES
    // makes the whole stream exactly one ring.
    const std::vector<uint16_t> line = Ramp(1000000, 3);
    std::vector<uint16_t> stream(1048000, 9);
    const std::vector<uint16_t> framed = StreamOf({line});
    stream.insert(stream.end(), framed.begin(), framed.end());
    stream.resize(RING_SAMPLES, 9); // the second piece ends at the ring's end
    m_fake.AppendStream(stream);
    EXPECT_TRUE(m_acq.FetchAllReadyData());
    ExpectStoredLines({line});
}

// Starting at the last slot, line {1} goes there and line {2} wraps to slot 0, which leaves the
// index at 1.
TEST_F(AcquisitionTest, LineIndexWrapsAfterSlot4095) {
    m_acq.m_nLineIndex = LINE_STORE_SLOTS - 1;
    m_fake.AppendStream(StreamOf({{1}, {2}}));
    m_acq.FetchAllReadyData();
    EXPECT_EQ(m_acq.m_nLineIndex, 1);
    EXPECT_EQ(g_wLineStore[LINE_STORE_SLOTS - 1][0], 1);
    EXPECT_EQ(g_wLineStore[0][0], 2);
}

// Image by image ------------------------------------------------------------

struct ImageCountCase {
    const char* szName;
    int nBytes;
    bool bResult;
    int nStoredLength; // -1: nothing stored
};

void PrintTo(const ImageCountCase& c, std::ostream* os) {
    *os << c.szName;
}

class ImageByImageCountTest : public AcquisitionTest,
                              public ::testing::WithParamInterface<ImageCountCase> {};

// The second, failing count ends the loop after one line. Calls()[1] is the capture that follows
// the count call.
TEST_P(ImageByImageCountTest, AcceptsOneTo1024Bytes) {
    const ImageCountCase& c = GetParam();
    m_fake.Script("TORVGetCaptureBytes", {FakeReply::Value(c.nBytes), FakeReply::Fail()});
    m_fake.QueueLine(Ramp(512, 7));
    EXPECT_EQ(m_acq.FetchImageByImage(), c.bResult);
    EXPECT_EQ(m_frame.m_messages.size(), c.bResult ? 1u : 0u);
    if (c.nStoredLength < 0) {
        EXPECT_EQ(m_fake.CallCount("TORVCapture"), 0);
        EXPECT_EQ(m_acq.m_nLineCount, 0u);
        return;
    }
    EXPECT_EQ(m_fake.Calls()[1], "TORVCapture(" + std::to_string(c.nBytes) + ")");
    ExpectStoredLines({Ramp(c.nStoredLength, 7)});
    EXPECT_EQ(m_acq.m_nWritePos, c.nStoredLength);
    EXPECT_EQ(m_acq.m_nReadPos, 0);
}

// A count of 1 is half a sample, so it stores a line of length 0, while 1024 bytes store 512
// samples. Counts of 0 and 1025 never reach TORVCapture.
INSTANTIATE_TEST_SUITE_P(Counts, ImageByImageCountTest,
                         ::testing::Values(ImageCountCase{"Zero", 0, false, -1},
                                           ImageCountCase{"One", 1, true, 0},
                                           ImageCountCase{"Full", 1024, true, 512},
                                           ImageCountCase{"TooLong", 1025, false, -1}),
                         [](const auto& info) { return std::string(info.param.szName); });

// All three ready lines are taken in one fetch, which posts a single message; with no line left,
// the next fetch returns false.
TEST_F(AcquisitionTest, ImageByImageTakesEveryReadyLineAndPostsOnce) {
    m_fake.QueueLine(Ramp(256, 1));
    m_fake.QueueLine(Ramp(512, 2));
    m_fake.QueueLine(Ramp(3, 3));
    EXPECT_TRUE(m_acq.FetchImageByImage());
    ExpectStoredLines({Ramp(256, 1), Ramp(512, 2), Ramp(3, 3)});
    EXPECT_EQ(m_frame.m_messages, std::vector<AcqMessage>{WM_ACQ_COUNTERS});
    EXPECT_FALSE(m_acq.FetchImageByImage()) << "no line ready";
}

namespace {
// A clock that moves g_step each time it is read.
std::chrono::steady_clock::time_point g_stepClock;
std::chrono::milliseconds g_step{1};
// g_stepClock starts at the clock's epoch and advances by g_step on every read, so elapsed time
// counts reads, not real time.
std::chrono::steady_clock::time_point SteppingNow() {
    return g_stepClock += g_step;
}
} // namespace

// Each TORVCapture queues another line, so only the budget ends the fetch. The second fetch goes
// on from the next ramp, which gives 2 × budget lines in unbroken order.
TEST_F(AcquisitionTest, ImageByImageEndsWithinItsTimeAndTheNextFetchGoesOnInOrder) {
    // A library that announces a further line each time one is taken.
    int nQueued = 0;
    const auto QueueNext = [&] { m_fake.QueueLine(Ramp(16, nQueued++ * 16)); };
    QueueNext();
    m_fake.m_onCall = [&](const std::string& strCall) {
        if (strCall.rfind("TORVCapture(", 0) == 0)
            QueueNext();
    };
    m_acq.m_pfnNow = &SteppingNow;
    g_step = std::chrono::milliseconds(1);

    EXPECT_TRUE(m_acq.FetchImageByImage());
    EXPECT_EQ(m_acq.m_nLineCount, static_cast<uint32_t>(FETCH_TIME_BUDGET.count()))
        << "one millisecond per line";
    EXPECT_EQ(m_frame.m_messages, std::vector<AcqMessage>{WM_ACQ_COUNTERS});
    EXPECT_TRUE(m_acq.m_bFetchUnfinished);
    EXPECT_TRUE(m_acq.FetchImageByImage());
    m_fake.m_onCall = nullptr;

    std::vector<std::vector<uint16_t>> expected;
    for (int i = 0; i < 2 * FETCH_TIME_BUDGET.count(); ++i)
        expected.push_back(Ramp(16, i * 16));
    ExpectStoredLines(expected);
}

TEST_F(AcquisitionTest, AllReadyDataEndsWithinItsTimeAndLeavesTheRestForTheNextFetch) {
    // Three pieces' worth of 2000-sample lines; the clock moves 20 ms per read,
    // so that the time is up after the second piece.
    std::vector<std::vector<uint16_t>> lines;
    // Each line is 4004 bytes, 2000 samples plus a marker pair, and lines are added until they
    // fill three pieces.
    for (int i = 0; static_cast<int>(lines.size()) * 4004 < 3 * FETCH_PIECE_BYTES; ++i)
        lines.push_back(Ramp(2000, i));
    m_fake.AppendStream(StreamOf(lines));
    m_acq.m_pfnNow = &SteppingNow;
    g_step = std::chrono::milliseconds(20);

    EXPECT_TRUE(m_acq.FetchAllReadyData());
    EXPECT_EQ(m_fake.CallCount("TORVCaptureBuffer"), 2);
    EXPECT_TRUE(m_acq.m_bFetchUnfinished);
    EXPECT_GT(m_fake.StreamLeftBytes(), 0u);

    g_step = std::chrono::milliseconds(1);
    EXPECT_TRUE(m_acq.FetchAllReadyData());
    EXPECT_FALSE(m_acq.m_bFetchUnfinished);
    EXPECT_EQ(m_fake.StreamLeftBytes(), 0u);
    ExpectStoredLines(lines);

    // A call that fails leaves the data ready, for the next tick.
    m_fake.AppendStream(StreamOf({Ramp(4)}));
    // Whichever of the two calls fails, the data stays and m_bFetchUnfinished stays set.
    for (const char* szFunction : {"TORVGetTotalCaptureBytes", "TORVCaptureBuffer"}) {
        m_fake.Script(szFunction, {FakeReply::Fail()});
        EXPECT_FALSE(m_acq.FetchAllReadyData()) << szFunction;
        EXPECT_TRUE(m_acq.m_bFetchUnfinished) << szFunction;
    }
}

// Even though the capture fails, the fetch returns true, posts once, stores nothing and moves both
// positions from 77 back to 0.
TEST_F(AcquisitionTest, ImageByImageFailedCaptureAfterAGoodCountStillPosts) {
    StartAt(77); // where an all-ready stream left the positions
    m_fake.QueueLine(Ramp(8));
    m_fake.Script("TORVCapture", {FakeReply::Fail()});
    EXPECT_TRUE(m_acq.FetchImageByImage());
    EXPECT_EQ(m_acq.m_nLineCount, 0u);
    EXPECT_EQ(m_acq.m_nReadPos, 0);
    EXPECT_EQ(m_acq.m_nWritePos, 0);
    EXPECT_EQ(m_frame.m_messages, std::vector<AcqMessage>{WM_ACQ_COUNTERS});
}

TEST_F(AcquisitionTest, ImageByImageLaterCountOutsideOneTo1024EndsTheLoop) {
    // Each later count, 0, 1025 or -2, ends the loop after the first line, with a reset between
    // values.
    for (int nLater : {0, 1025, -2}) {
        SCOPED_TRACE(nLater);
        m_fake.Reset();
        m_fake.QueueLine(Ramp(8, 1));
        m_fake.QueueLine(Ramp(8, 2));
        m_fake.Script("TORVGetCaptureBytes", {FakeReply::Value(16), FakeReply::Value(nLater)});
        EXPECT_TRUE(m_acq.FetchImageByImage());
        EXPECT_EQ(m_fake.CallCount("TORVCapture"), 1);
    }
}

// Five bytes count as two whole samples, so the length and the write position are 2. The fifth
// byte replaces only the low byte of the slot's third sample, so 0xFFFF becomes 0xFF33.
TEST_F(AcquisitionTest, ImageByImageOddCountStoresEveryByteAndCountsWholeSamples) {
    g_wSampleRing[2] = 0xAB00;
    g_wLineStore[0][2] = 0xFFFF;
    m_fake.QueueLine({0x1111, 0x2222, 0x3333});
    m_fake.Script("TORVGetCaptureBytes", {FakeReply::Value(5), FakeReply::Fail()});
    EXPECT_TRUE(m_acq.FetchImageByImage());
    EXPECT_EQ(g_nLineLength[0], 2);
    EXPECT_EQ(m_acq.m_nWritePos, 2);
    EXPECT_EQ(g_wLineStore[0][0], 0x1111);
    EXPECT_EQ(g_wLineStore[0][1], 0x2222);
    EXPECT_EQ(g_wLineStore[0][2], 0xFF33) << "the fifth byte lands in the slot too";
}

// Reset zeroes the positions, line count, slot index and ring samples, and refills slot samples
// with 0xFFFF. It keeps the lengths, line numbers and m_nLineSize, and the armed recording has its
// position moved back to 0.
TEST_F(AcquisitionTest, ResetEmptiesRingAndStoreButKeepsLengthsNumbersAndRecorder) {
    m_fake.AppendStream(StreamOf({Ramp(5, 1)}));
    m_acq.FetchAllReadyData();
    m_acq.ToggleRecording();
    m_acq.m_nRecordPos = 4321;
    m_acq.ResetAcquisition();
    EXPECT_EQ(m_acq.m_nRecordPos, 0) << "the recorder follows the ring back to its start";
    EXPECT_EQ(m_acq.m_nLineSize, 5);
    EXPECT_EQ(m_acq.m_nReadPos, 0);
    EXPECT_EQ(m_acq.m_nWritePos, 0);
    EXPECT_EQ(m_acq.m_nLineCount, 0u);
    EXPECT_EQ(m_acq.m_nLineIndex, 0);
    EXPECT_EQ(g_wSampleRing[2], 0);
    EXPECT_EQ(g_wLineStore[0][0], 0xFFFF);
    EXPECT_EQ(g_nLineLength[0], 5);
    EXPECT_EQ(g_dwLineNumber[0], 1u);
    EXPECT_EQ(m_acq.m_nRecordState, RECORD_ARMED);
    m_acq.ToggleRecording();
}

// The constructor numbers every slot 0x01010101 (16843009, remainder 9 by 100) and ends every slot
// with 0xFFFF. It starts in the all-ready mode with device state -1 and the monitor marked
// stopped.
TEST(AcquisitionStart, StoreShowsNoDataAndNoHundredthLine) {
    CFakeTorv fake;
    CAcquisition acq(fake.Api());
    for (int i = 0; i < LINE_STORE_SLOTS; ++i) {
        ASSERT_EQ(g_dwLineNumber[i], 0x01010101u);
        ASSERT_NE(g_dwLineNumber[i] % 100, 0u);
        ASSERT_EQ(g_wLineStore[i][LINE_SLOT_SAMPLES - 1], 0xFFFF);
    }
    EXPECT_EQ(acq.m_nFetchMode, FETCH_ALL_READY_DATA);
    EXPECT_EQ(acq.m_nDeviceState, -1);
    EXPECT_EQ(acq.m_bMonitorStopped, 1);
    EXPECT_EQ(g_strAppFolder.back(), '/');
}
