// The data path through the library: all ready data taken in pieces of any
// size, image by image, switching between them, overflow and the bytes count.
#include "SimulatorLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Lines are produced at the host's pace with a 1M queue. The largest piece taken below, 262143
// bytes, stays under that, which TakeStream's check that enough is ready depends on.
const std::vector<SimSetting> kHostPaced = {{"TORVSIM_LINE_RATE", "host"},
                                            {"TORVSIM_QUEUE_BYTES", "1M"}};

// Takes about nTotal bytes of the all-ready stream in pieces of the given sizes, in turn.
std::vector<uint8_t> TakeStream(std::size_t nTotal, const std::vector<int>& pieces) {
    std::vector<uint8_t> stream;
    // Pieces are used in turn, cycling, until the total is reached, so the result can overshoot by
    // up to one piece: nTotal 10 with pieces {4} gives 12 bytes.
    for (std::size_t i = 0; stream.size() < nTotal; ++i) {
        const int nPiece = pieces[i % pieces.size()];
        int nReady = 0;
        EXPECT_TRUE(Torv().TORVGetTotalCaptureBytes(&nReady));
        EXPECT_GE(nReady, nPiece);
        const std::size_t nAt = stream.size();
        // The vector grows first so the library writes straight into its tail; a failed take
        // leaves that tail zeroed and ends the loop.
        stream.resize(nAt + static_cast<std::size_t>(nPiece));
        if (!Torv().TORVCaptureBuffer(stream.data() + nAt, nPiece)) {
            ADD_FAILURE() << "a take of " << nPiece << " bytes failed";
            break;
        }
    }
    return stream;
}

// Every line must have nPixels samples, be a pattern line, and carry the numbers nFirst, nFirst+1
// and so on; the first mismatch stops the check.
void ExpectConsecutivePatternLines(const std::vector<std::vector<uint16_t>>& lines,
                                   std::size_t nPixels, uint32_t nFirst) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), nPixels) << "line " << i;
        ASSERT_TRUE(IsPatternLine(lines[i].data(), static_cast<int>(nPixels))) << "line " << i;
        ASSERT_EQ(PatternNumber(lines[i].data()), nFirst + i) << "line " << i;
    }
}

TEST(AllReadyData, PiecesOfAnySizeJoinIntoWholeConsecutiveLines) {
    const std::vector<int> pieces = {1, 3, 1001, 4095, 65537, 2, 1027, 1029, 262143};
    // Pixel mode 1 gives 512-sample lines and mode 0 gives 256-sample lines, each checked on a
    // fresh device.
    for (int nPixelMode : {1, 0}) {
        SCOPED_TRACE(nPixelMode);
        OpenDevice(kHostPaced);
        Torv().TORVSetPatternGenerator(1);
        Torv().TORVSetPixelMode(nPixelMode);
        Torv().TORVStart();
        const std::vector<std::vector<uint16_t>> lines =
            CompleteLines(TakeStream(3'000'000, pieces));
        const std::size_t nPixels = nPixelMode == 1 ? 512 : 256;
        // A line takes 2*nPixels bytes plus the 4-byte marker pair: 3,000,000/1028 = 2918 in mode
        // 1, so more than 2916 whole lines, with 2 lines of slack.
        EXPECT_GT(lines.size(), 3'000'000 / (2 * nPixels + 4) - 2);
        ExpectConsecutivePatternLines(lines, nPixels, 0);
    }
}

TEST(AllReadyData, TheSceneNeverHoldsAMarker) {
    // Bright, saturating and dark settings: framing must still find 512 samples
    // between markers, which a marker pair inside a line would break.
    for (int nIntegration : {0, 700, 825, 100000}) {
        SCOPED_TRACE(nIntegration);
        OpenDevice(kHostPaced);
        // The exposure values are meant to cover bright, saturating and dark scenes, with gain 1
        // used only for 700.
        Torv().TORVSetExposureTime(nIntegration);
        Torv().TORVSetGain(nIntegration == 700 ? 1 : 0);
        Torv().TORVStart();
        const std::vector<std::vector<uint16_t>> lines =
            CompleteLines(TakeStream(1'000'000, {99999}));
        // About 1,000,000/1028 ≈ 972 lines fit, so more than 900 are required.
        ASSERT_GT(lines.size(), 900u);
        std::size_t nPatternLines = 0;
        for (const std::vector<uint16_t>& line : lines) {
            ASSERT_EQ(line.size(), 512u);
            nPatternLines += IsPatternLine(line.data(), 512) ? 1 : 0;
        }
        // The pattern generator is never switched on here, so any pattern line would mean framing
        // had been fooled.
        EXPECT_EQ(nPatternLines, 0u);
    }
}

TEST(AllReadyData, AskingForMoreThanIsReadyFailsAndTakesNothing) {
    OpenDevice({{"TORVSIM_LINE_RATE", "100000"}});
    Torv().TORVSetPatternGenerator(1);
    Torv().TORVStart();
    // After 5 ms at 100000 lines a second some lines are ready; stopping keeps the ready count
    // fixed between the calls below.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Torv().TORVStop();
    int nReady = 0;
    ASSERT_TRUE(Torv().TORVGetTotalCaptureBytes(&nReady));
    ASSERT_GT(nReady, 0);
    // The buffer has room beyond the refused request, so the refusal cannot come from writing past
    // its end.
    std::vector<uint8_t> stream(static_cast<std::size_t>(nReady) + 2);
    EXPECT_FALSE(Torv().TORVCaptureBuffer(stream.data(), nReady + 1));
    EXPECT_NE(TakeDebugText().find("asked for " + std::to_string(nReady + 1) + " bytes"),
              std::string::npos);
    ASSERT_TRUE(Torv().TORVCaptureBuffer(stream.data(), nReady));
    ASSERT_TRUE(Torv().TORVGetTotalCaptureBytes(&nReady));
    EXPECT_EQ(nReady, 0);
    // The stream still begins with the 0xAAAA marker word, showing that the refused take consumed
    // nothing.
    EXPECT_EQ(stream[0] | stream[1] << 8, 0xAAAA);
}

// Stopped once 101 lines are ready, at a rate whose queue would take a minute
// to overflow (which would drop the first lines) however late the stop comes.
TEST(ImageByImage, LinesComeWholeAndInOrderUntilNoneIsReady) {
    OpenDevice({{"TORVSIM_LINE_RATE", "2000"}});
    Torv().TORVSetPatternGenerator(1);
    Torv().TORVSetPixelMode(0);
    Torv().TORVStart();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int nReady = 0;
    // 101 lines of 256 samples need 101*(512+4) bytes; the loop polls each millisecond up to the
    // one-minute limit.
    while (!(Torv().TORVGetTotalCaptureBytes(&nReady) && nReady >= 101 * (512 + 4)) &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Torv().TORVStop();

    uint16_t line[600];
    int nBytes = 0;
    uint32_t nExpected = 0;
    while (Torv().TORVGetCaptureBytes(&nBytes)) {
        // In pixel mode 0 each line delivers 256 samples, or 512 bytes, without its marker.
        ASSERT_EQ(nBytes, 512);
        if (nExpected == 0) {
            EXPECT_FALSE(Torv().TORVCapture(line, 510)); // too small: refused, nothing taken
        }
        ASSERT_TRUE(Torv().TORVCapture(line, nBytes));
        ASSERT_TRUE(IsPatternLine(line, 256));
        // Numbering from 0 with no gap shows that no line was dropped or split.
        ASSERT_EQ(PatternNumber(line), nExpected++);
    }
    EXPECT_GT(nExpected, 100u);
    EXPECT_FALSE(Torv().TORVCapture(line, 512));
    EXPECT_EQ(TakeDebugText().find("TORVGetCaptureBytes failed"), std::string::npos)
        << "an empty queue is no error";
}

// A 64K queue holds 65536/1028 = 63 whole lines, so each drain should take exactly 63 before the
// queue is empty, and the queue refills for the next drain.
TEST(ImageByImage, AsFastAsTheHostTakesEndsEachDrainOnce) {
    OpenDevice({{"TORVSIM_LINE_RATE", "host"}, {"TORVSIM_QUEUE_BYTES", "64K"}});
    Torv().TORVStart();
    uint16_t line[512];
    int nBytes = 0;
    for (int nDrain = 0; nDrain < 3; ++nDrain) {
        int nLines = 0;
        while (Torv().TORVGetCaptureBytes(&nBytes) && Torv().TORVCapture(line, nBytes))
            ++nLines;
        EXPECT_EQ(nLines, 65536 / 1028);
    }
}

TEST(ModeSwitch, ImageByImageDropsTheRestOfALineBegunAsAllReadyData) {
    OpenDevice(kHostPaced);
    Torv().TORVSetPatternGenerator(1);
    Torv().TORVStart();
    uint8_t begun[25];
    ASSERT_TRUE(
        Torv().TORVCaptureBuffer(begun, sizeof(begun))); // marker and 10.5 samples of line 0

    int nBytes = 0;
    ASSERT_TRUE(Torv().TORVGetCaptureBytes(&nBytes));
    EXPECT_EQ(nBytes, 1024);
    uint16_t line[512];
    ASSERT_TRUE(Torv().TORVCapture(line, nBytes));
    EXPECT_EQ(PatternNumber(line), 1u);
    EXPECT_NE(TakeDebugText().find("the rest of line 0"), std::string::npos);

    // Back to all ready data: the stream goes on at the next line's marker.
    const std::vector<std::vector<uint16_t>> lines = CompleteLines(TakeStream(10'000, {10'000}));
    ASSERT_FALSE(lines.empty());
    ExpectConsecutivePatternLines(lines, 512, 2);
}

TEST(Overflow, WholeOldestLinesAreDroppedCountedAndReported) {
    // At a million lines a second, 5 ms produces far more lines than a 16K queue holds, so old
    // lines are dropped between takes.
    OpenDevice({{"TORVSIM_LINE_RATE", "1000000"}, {"TORVSIM_QUEUE_BYTES", "16K"}});
    Torv().TORVSetPatternGenerator(1);
    Torv().TORVStart();
    std::vector<uint8_t> stream;
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        int nReady = 0;
        ASSERT_TRUE(Torv().TORVGetTotalCaptureBytes(&nReady));
        // Ready data must never exceed the queue size plus one 1028-byte line.
        EXPECT_LE(nReady, 16 * 1024 + 1028);
        const std::size_t nAt = stream.size();
        stream.resize(nAt + static_cast<std::size_t>(nReady));
        ASSERT_TRUE(Torv().TORVCaptureBuffer(stream.data() + nAt, nReady));
    }
    Torv().TORVStop();

    const std::vector<std::vector<uint16_t>> lines = CompleteLines(stream);
    ASSERT_GT(lines.size(), 20u);
    std::size_t nGaps = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 512u);
        ASSERT_TRUE(IsPatternLine(lines[i].data(), 512));
        if (i > 0) {
            // Numbers always rise, and any step larger than one marks lines that were dropped;
            // each of the waits between takes should leave such a gap.
            ASSERT_GT(PatternNumber(lines[i].data()), PatternNumber(lines[i - 1].data()));
            nGaps +=
                PatternNumber(lines[i].data()) != PatternNumber(lines[i - 1].data()) + 1 ? 1 : 0;
        }
    }
    EXPECT_GE(nGaps, 2u);
    // Thousands of lines are dropped in each 5 ms wait, so the two-byte register at 0x1A is
    // expected above 1000.
    EXPECT_GT(ReadRegisterValue(0x1A, 2), 1000u);
    EXPECT_EQ(ReadRegisterValue(0x13, 1) & 0x04, 0x04u);
    EXPECT_NE(TakeDebugText().find("Queue overflow"), std::string::npos);
}

TEST(DebugStream, CountsTheKilobytesDelivered) {
    OpenDevice(kHostPaced);
    Torv().TORVStart();
    uint32_t nBefore = 0;
    ASSERT_TRUE(Torv().TORVGetDebugStream(&nBefore, 4));
    // Taking 1 << 20 bytes should advance the kilobyte counter by 1024, give or take one for
    // rounding.
    TakeStream(1 << 20, {1 << 18});
    uint32_t nAfter = 0;
    ASSERT_TRUE(Torv().TORVGetDebugStream(&nAfter, 4));
    EXPECT_NEAR(static_cast<double>(nAfter - nBefore), 1024.0, 1.0);
    // A buffer smaller than 4 bytes is refused.
    EXPECT_FALSE(Torv().TORVGetDebugStream(&nAfter, 3));
}

} // namespace
