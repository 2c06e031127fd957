// The device on a hand-driven clock replaying a recording: its lines at the
// line rate, as whole lines and as bytes, through the queue's overflow and a
// capture to file, and the replay's end.
#include "CaptureFile.h"
#include "JournalWriter.h"
#include "ManualClock.h"
#include "SimDevice.h"
#include "TestRecordings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// Lines of every kind: short, the longest, too long, empty, a single sample.
const std::vector<SampleLine> kRecorded = VariedLines({5, 512, 700, 0, 3, 1});

class ReplayOnManualClock : public ::testing::Test {
protected:
    // Opens the device replaying kRecorded, with samples before its first
    // marker, cut into three files inside the too long line and inside a marker.
    void Begin(std::vector<std::string> environment = {"TORVSIM_LINE_RATE=1000"}) {
        const Bytes stream = Joined({BytesOf({1, 2, 3}), StreamOf(kRecorded)});
        WriteRecording(m_folder, stream, {1500, 2458});
        environment.push_back("TORVSIM_REPLAY=" + m_folder.Path().string());
        m_environment = std::move(environment);
        ASSERT_TRUE(m_device.Initialize());
        ASSERT_TRUE(m_device.Open());
        ASSERT_TRUE(m_device.SetPatternGenerator(1)) << "the recording's lines win";
    }
    uint32_t LinesProduced() {
        uint8_t bytes[4] = {};
        EXPECT_TRUE(m_device.ReadRegisters(bytes, 4, 0x08));
        return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    }
    // Every whole line image by image offers now.
    std::vector<SampleLine> TakeLines() {
        std::vector<SampleLine> lines;
        int nBytes = 0;
        while (m_device.NextLineBytes(nBytes)) {
            SampleLine line(static_cast<std::size_t>(nBytes) / 2);
            EXPECT_TRUE(m_device.TakeLine(line.data(), nBytes));
            lines.push_back(std::move(line));
        }
        return lines;
    }
    Bytes TakeAllBytes() {
        int nReady = 0;
        EXPECT_TRUE(m_device.ReadyBytes(nReady));
        Bytes bytes(static_cast<std::size_t>(nReady));
        EXPECT_TRUE(m_device.TakeBytes(bytes.data(), nReady));
        return bytes;
    }
    std::string DebugText() { return m_device.TakeDebugText(1 << 20); }

    CTempFolder m_folder;
    CManualClock m_clock;
    std::vector<std::string> m_environment;
    CSimDevice m_device{m_clock, [this] { return m_environment; }, "/nonexistent/"};
};

const std::vector<SampleLine> kDelivered = CutTo512(kRecorded);

std::vector<SampleLine> WithoutEmptyLines(std::vector<SampleLine> lines) {
    std::erase(lines, SampleLine{});
    return lines;
}

TEST_F(ReplayOnManualClock, WholeLinesArriveOneALinePeriodAsRecorded) {
    Begin();
    ASSERT_TRUE(m_device.Start());
    // One line a millisecond: each look finds the lines completed since the last.
    m_clock.Advance(2500us);
    EXPECT_EQ(TakeLines(), std::vector<SampleLine>(kDelivered.begin(), kDelivered.begin() + 2));
    m_clock.Advance(1ms);
    EXPECT_EQ(TakeLines(), std::vector<SampleLine>{kDelivered[2]});
    // The empty fourth line cannot be announced image by image: it is passed over.
    m_clock.Advance(2ms);
    EXPECT_EQ(LinesProduced(), 5u);
    EXPECT_EQ(TakeLines(), std::vector<SampleLine>{kDelivered[4]});
    m_clock.Advance(1ms);
    EXPECT_EQ(TakeLines(), std::vector<SampleLine>{kDelivered[5]});
}

TEST_F(ReplayOnManualClock, BytesAreTheRecordingFromItsFirstMarkerInAnyPacing) {
    const struct {
        const char* szRate;
        SimDuration elapsed;
    } cases[] = {{"1000", 10ms}, {"device", 10ms}, {"host", 0s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szRate);
        m_device.Uninitialize();
        Begin({std::string("TORVSIM_LINE_RATE=") + c.szRate});
        ASSERT_TRUE(m_device.Start());
        m_clock.Advance(c.elapsed);
        EXPECT_EQ(TakeAllBytes(), StreamOf(kDelivered));
        EXPECT_EQ(LinesProduced(), kRecorded.size());
    }
}

TEST_F(ReplayOnManualClock, AfterTheLastLineNoMoreComeAndTheEndIsReportedOnce) {
    Begin();
    const std::string strBegun = DebugText();
    EXPECT_NE(strBegun.find("Replay begins at the start of the recording (3 files)"),
              std::string::npos)
        << strBegun;
    ASSERT_TRUE(m_device.Start());
    m_clock.Advance(10ms);
    EXPECT_EQ(TakeLines(), WithoutEmptyLines(kDelivered));
    const std::string strText = DebugText();
    EXPECT_NE(strText.find("Replay: 3 samples before the first marker skipped"), std::string::npos)
        << strText;
    EXPECT_NE(strText.find("Replay: lines longer than 512 samples are cut to that length (the "
                           "first, line 3 of the recording, had 700)"),
              std::string::npos)
        << strText;
    EXPECT_NE(strText.find("Replay ended: 6 lines delivered, 1 of them empty (image by image "
                           "passes over those), 1 cut to 512 samples; no more lines come"),
              std::string::npos)
        << strText;

    m_clock.Advance(10s);
    int nReady = -1;
    EXPECT_TRUE(m_device.ReadyBytes(nReady));
    EXPECT_EQ(nReady, 0);
    EXPECT_EQ(LinesProduced(), 6u);
    EXPECT_EQ(m_device.State(), kStateCapturing);
    EXPECT_EQ(DebugText().find("Replay ended"), std::string::npos);

    // Each open replays from the start.
    ASSERT_TRUE(m_device.Close());
    ASSERT_TRUE(m_device.Open());
    ASSERT_TRUE(m_device.Start());
    m_clock.Advance(1500us);
    EXPECT_EQ(TakeLines(), std::vector<SampleLine>{kDelivered[0]});
}

TEST_F(ReplayOnManualClock, TheQueueDropsRecordedLinesAsItDropsMadeOnes) {
    const struct {
        const char* szName;
        const char* szRate;
        std::size_t nLength;
        std::size_t nDropped;
    } cases[] = {
        // 40 lines of 204 bytes in 40 ms: a 4 KiB queue keeps the newest 20,
        // so the replay goes on while lines are dropped.
        {"at a fixed rate", "1000", 100, 20},
        // Filled up whenever the host looks, with lines longer than the pixel
        // mode's: nothing is dropped.
        {"as fast as the host takes", "host", 512, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        const std::vector<SampleLine> lines = VariedLines(std::vector<std::size_t>(40, c.nLength));
        WriteRecording(m_folder, StreamOf(lines), {});
        m_environment = {std::string("TORVSIM_LINE_RATE=") + c.szRate, "TORVSIM_QUEUE_BYTES=4K",
                         "TORVSIM_REPLAY=" + m_folder.Path().string()};
        m_device.Uninitialize();
        ASSERT_TRUE(m_device.Initialize());
        ASSERT_TRUE(m_device.Open());
        ASSERT_TRUE(m_device.SetModeFlag(TorvFn::TORVSetPixelMode, kPixels512, 0));
        ASSERT_TRUE(m_device.Start());
        m_clock.Advance(100ms);
        std::vector<SampleLine> taken;
        // Image by image ends a round when it finds the queue empty.
        for (int nRound = 0; nRound < 40 && taken.size() < lines.size() - c.nDropped; ++nRound)
            for (SampleLine& line : TakeLines())
                taken.push_back(std::move(line));
        EXPECT_EQ(taken, std::vector<SampleLine>(lines.begin() + c.nDropped, lines.end()));
        uint8_t dropped[2] = {};
        ASSERT_TRUE(m_device.ReadRegisters(dropped, 2, 0x1A));
        EXPECT_EQ(static_cast<std::size_t>(dropped[0] | dropped[1] << 8), c.nDropped);
    }
}

// The capture file's records: sample counts and samples.
std::vector<SampleLine> CapturedLines(const std::filesystem::path& folder) {
    std::vector<SampleLine> lines;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".lines")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::size_t nAt = kCaptureHeaderBytes;
        const auto Word = [&](std::size_t nBytes) {
            uint32_t nValue = 0;
            for (std::size_t i = 0; i < nBytes; ++i)
                nValue |= static_cast<uint32_t>(bytes.at(nAt++)) << (8 * i);
            return nValue;
        };
        while (nAt < bytes.size()) {
            Word(4); // the running number
            SampleLine line(Word(4));
            for (uint16_t& nSample : line)
                nSample = static_cast<uint16_t>(Word(2));
            lines.push_back(std::move(line));
        }
        std::filesystem::remove(entry.path());
    }
    return lines;
}

TEST_F(ReplayOnManualClock, CaptureToFileWritesTheRecordedLinesUntilTheReplayEnds) {
    CTempFolder captures;
    // The writer looks every millisecond, finding two lines each time: the
    // fourth comes after the three wanted and passes by unread, as the
    // recording goes on meanwhile.
    Begin({"TORVSIM_LINE_RATE=2000", "TORVSIM_CAPTURE_DIR=" + captures.Path().string()});
    EXPECT_EQ(m_device.CaptureToFile(3, nullptr), 1);
    EXPECT_EQ(CapturedLines(captures.Path()),
              std::vector<SampleLine>(kDelivered.begin(), kDelivered.begin() + 3));
    // Two lines are left; a capture that wants more ends, failing, with them.
    DebugText();
    EXPECT_EQ(m_device.CaptureToFile(10, nullptr), 0);
    EXPECT_EQ(CapturedLines(captures.Path()),
              std::vector<SampleLine>(kDelivered.begin() + 4, kDelivered.end()));
    const std::string strText = DebugText();
    EXPECT_NE(strText.find("capture to file ended after 2 lines: the replay has ended"),
              std::string::npos)
        << strText;
    EXPECT_EQ(m_device.State(), kStateOpen);
}

TEST_F(ReplayOnManualClock, ASettingThatCannotBeReplayedLeavesTheMadeLines) {
    m_environment = {"TORVSIM_LINE_RATE=1000", "TORVSIM_REPLAY=/nonexistent/a.dat"};
    ASSERT_TRUE(m_device.Initialize());
    const std::string strText = DebugText();
    EXPECT_NE(strText.find("Setting ignored: TORVSIM_REPLAY=/nonexistent/a.dat ignored: "
                           "/nonexistent/a.dat does not exist"),
              std::string::npos)
        << strText;
    ASSERT_TRUE(m_device.Open());
    ASSERT_TRUE(m_device.SetPatternGenerator(1));
    ASSERT_TRUE(m_device.Start());
    m_clock.Advance(10s);
    EXPECT_EQ(LinesProduced(), 10000u);
    int nBytes = 0;
    ASSERT_TRUE(m_device.NextLineBytes(nBytes));
    EXPECT_EQ(nBytes, 1024);
}

} // namespace

// Each event of the recording's journal once the lines before it are replayed.
TEST_F(ReplayOnManualClock, TheJournalsEventsComeInTheDebugTextAtTheirLine) {
    {
        CJournalWriter journal;
        ASSERT_TRUE(
            journal.Open(JournalPathFor(m_folder.Path() / "2026.12.14_3.54.37.dat"), nullptr));
        for (const auto& [nLine, szText] :
             {std::pair{0, "started"}, {2, "gain high"}, {3, "supply low"}, {6, "stopped"}})
            ASSERT_TRUE(journal.Add(static_cast<uint64_t>(nLine), JournalKind::kDebugText,
                                    JsonValue::Object().Add("text", szText), nullptr));
    }
    const auto Events = [this] {
        std::vector<std::string> events;
        std::istringstream text(DebugText());
        for (std::string strLine; std::getline(text, strLine, '\r');)
            if (const auto n = strLine.find("Journal: line "); n != std::string::npos)
                events.push_back(strLine.substr(n + 14, strLine.find(' ', n + 14) - n - 14) +
                                 strLine.substr(strLine.rfind('=')));
        return events;
    };
    Begin();
    EXPECT_EQ(Events(), std::vector<std::string>{"0=started"});
    ASSERT_TRUE(m_device.Start());
    m_clock.Advance(2500us);
    TakeLines();
    EXPECT_EQ(Events(), std::vector<std::string>{"2=\"gain high\""}) << "two lines replayed";
    m_clock.Advance(10ms);
    TakeLines();
    EXPECT_EQ(Events(), (std::vector<std::string>{"3=\"supply low\"", "6=stopped"}));
}
