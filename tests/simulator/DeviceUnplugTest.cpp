// The pulled cable (TORVSIM_UNPLUG) on a hand-driven clock: every call that
// needs the device fails from the pull on, the lines and the queue are gone,
// a capture to file is cut short, and with a return time the camera comes back
// powered up afresh.
#include "CaptureFile.h"
#include "ManualClock.h"
#include "SimDevice.h"
#include "TestPattern.h"
#include "TestRecordings.h"
#include "TextCount.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto npos = std::string::npos;

// Unlike the timing fixture, the device here is given the temporary folder, and that folder is
// where the capture file in the cut-short case is found.
class UnplugOnManualClock : public ::testing::Test {
protected:
    void Begin(std::vector<std::string> environment) {
        m_environment = std::move(environment);
        ASSERT_TRUE(m_device.Initialize());
        ASSERT_TRUE(m_device.Open());
    }
    void StartPattern() {
        ASSERT_TRUE(m_device.SetPatternGenerator(1));
        ASSERT_TRUE(m_device.Start());
    }
    // The running numbers of the whole lines image by image offers now.
    std::vector<uint32_t> TakeLineNumbers() {
        std::vector<uint32_t> numbers;
        uint16_t line[kMaxLinePixels];
        int nBytes = 0;
        // Stops at the first time no line is ready or a take fails. PatternNumber reads each
        // pattern line's running number.
        while (m_device.NextLineBytes(nBytes) && m_device.TakeLine(line, nBytes))
            numbers.push_back(PatternNumber(line));
        return numbers;
    }
    std::string DebugText() { return m_device.TakeDebugText(1 << 20); }

    CTempFolder m_folder;
    CManualClock m_clock;
    std::vector<std::string> m_environment;
    // Members are built in declaration order, so m_folder and m_environment exist before the
    // device that uses them.
    CSimDevice m_device{m_clock, [this] { return m_environment; }, m_folder.Path().string()};
};

// UNPLUG=2 removes the device 2 s after the open, when 2000 lines have been made at 1000 a second.
// After 1500 were taken, 500 × 1028 = 514000 bytes are still queued and are lost.
TEST_F(UnplugOnManualClock, TheDeviceVanishesSSecondsAfterTheOpenWithItsLinesAndQueue) {
    Begin({"TORVSIM_LINE_RATE=1000", "TORVSIM_UNPLUG=2"});
    StartPattern();
    m_clock.Advance(1500ms);
    EXPECT_EQ(TakeLineNumbers().size(), 1500u);
    DebugText();

    m_clock.Advance(1500ms);
    EXPECT_EQ(m_device.State(), kStateInitialised) << "the driver is there, the device is not";
    const std::string strText = DebugText();
    // Occurrences counts the matches, showing the removal is reported once, not at each later
    // look.
    EXPECT_EQ(Occurrences(strText, "Device removed."), 1) << strText;
    // Lines stop at the pull; the 500 of 1028 bytes not yet taken die with the queue.
    EXPECT_NE(strText.find("Device removed. Capture stopped after 2000 lines since open. 514000 "
                           "bytes waiting in the queue lost."),
              npos)
        << strText;

    int n = 0;
    uint8_t reg[1] = {};
    uint16_t line[kMaxLinePixels];
    std::string str;
    // Each of these calls needs the device and must fail with the same reason.
    const std::pair<const char*, std::function<bool()>> calls[] = {
        {"TORVOpen", [&] { return m_device.Open(); }},
        {"TORVStart", [&] { return m_device.Start(); }},
        {"TORVStop", [&] { return m_device.Stop(); }},
        {"TORVGetFirmwareVersion", [&] { return m_device.FirmwareVersion(str); }},
        {"TORVGetRegisters", [&] { return m_device.ReadRegisters(reg, 1, 0x00); }},
        {"TORVSetRegisters", [&] { return m_device.WriteRegisters(reg, 1, 0x20); }},
        {"TORVSetPatternGenerator", [&] { return m_device.SetPatternGenerator(0); }},
        {"TORVSetGain", [&] { return m_device.SetModeFlag(TorvFn::TORVSetGain, kHighGain, 1); }},
        {"TORVSetExposureTime", [&] { return m_device.SetValue(TorvFn::TORVSetExposureTime, 5); }},
        {"TORVGetAtoDChannel0", [&] { return m_device.GetValue(TorvFn::TORVGetAtoDChannel0, n); }},
        {"TORVGetTotalCaptureBytes", [&] { return m_device.ReadyBytes(n); }},
        {"TORVCaptureBuffer", [&] { return m_device.TakeBytes(line, 2); }},
        {"TORVGetCaptureBytes", [&] { return m_device.NextLineBytes(n); }},
        {"TORVCapture", [&] { return m_device.TakeLine(line, sizeof(line)); }},
        {"TORVCaptureToFile", [&] { return m_device.CaptureToFile(10, nullptr) == 1; }},
    };
    for (const auto& [szCall, call] : calls) {
        SCOPED_TRACE(szCall);
        EXPECT_FALSE(call());
        EXPECT_NE(DebugText().find(std::string(szCall) + " failed: no device is connected"), npos);
    }
    // The driver version needs no device, and Close on a device already gone succeeds.
    EXPECT_TRUE(m_device.DriverVersion(str));
    EXPECT_TRUE(m_device.Close()) << "closing what is closed changes nothing";

    // With no return time, Open keeps failing however much time passes.
    m_clock.Advance(1000s);
    EXPECT_FALSE(m_device.Open()) << "without a return time it stays away";
    EXPECT_EQ(m_device.State(), kStateInitialised);
}

// "1:3" removes the device 1 s after the open and brings it back 3 s after that, at 4 s. So Open
// fails at 3.5 s and works at 4.0 s. The returned camera has power-up registers and running
// numbers restarting at 0.
TEST_F(UnplugOnManualClock, WithAReturnTimeOpenWorksAgainOnAFreshlyPoweredCamera) {
    Begin({"TORVSIM_LINE_RATE=1000", "TORVSIM_UNPLUG=1:3"});
    StartPattern();
    m_clock.Advance(3500ms);
    EXPECT_FALSE(m_device.Open());
    EXPECT_EQ(m_device.State(), kStateInitialised);

    m_clock.Advance(500ms);
    ASSERT_TRUE(m_device.Open());
    const std::string strText = DebugText();
    EXPECT_EQ(Occurrences(strText, "Device removed."), 1) << strText;
    EXPECT_EQ(Occurrences(strText, "Device connected."), 1) << strText;
    uint8_t nControl = 0xFF;
    ASSERT_TRUE(m_device.ReadRegisters(&nControl, 1, 0x12));
    EXPECT_EQ(nControl & 1, 0) << "registers at their power-up values";

    StartPattern();
    m_clock.Advance(1s);
    const std::vector<uint32_t> numbers = TakeLineNumbers();
    ASSERT_EQ(numbers.size(), 1000u);
    EXPECT_EQ(numbers.front(), 0u);
    EXPECT_EQ(numbers.back(), 999u);

    // Within a session the device is pulled only once, so capture goes on.
    m_clock.Advance(100s);
    EXPECT_EQ(m_device.State(), kStateCapturing) << "the cable is pulled once";
    EXPECT_FALSE(TakeLineNumbers().empty());
}

// The pull at 0.5 s comes during a request for 5000 lines at 1000 a second, so at most 500 records
// reach the file. The capture returns 0 and leaves the driver initialised. A header line count of
// 0 marks the file incomplete, while bTheWholeRecords shows no record is left half written.
TEST_F(UnplugOnManualClock, ACaptureToFileRunningAtThePullFailsAndLeavesItsFileIncomplete) {
    Begin({"TORVSIM_LINE_RATE=1000", "TORVSIM_UNPLUG=0.5"});
    EXPECT_EQ(m_device.CaptureToFile(5000, nullptr), 0);
    EXPECT_EQ(m_device.State(), kStateInitialised);
    const std::string strText = DebugText();
    EXPECT_NE(strText.find("Capture to file cut short."), npos) << strText;
    EXPECT_NE(strText.find(" lines: the device was removed"), npos) << strText;

    const std::vector<fs::path> files{fs::directory_iterator(m_folder.Path()),
                                      fs::directory_iterator()};
    ASSERT_EQ(files.size(), 1u);
    const std::optional<CaptureFileSummary> summary = SummariseCaptureFile(files[0]);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->nHeaderLines, 0u) << "marked incomplete";
    EXPECT_TRUE(summary->bWholeRecords);
    EXPECT_GT(summary->nRecords, 0u);
    EXPECT_LE(summary->nRecords, 500u) << "nothing from after the pull";
}

// The 2 s count runs from the first open even while the device is closed, and the return comes 1 s
// after the pull, at 3 s. Each new Initialize and Open arms the pull again. An Uninitialize right
// after a pull clears it, so Open works without waiting for the return time.
TEST_F(UnplugOnManualClock, TheCableIsPulledOncePerDriverSessionWhateverTheHostDoes) {
    Begin({"TORVSIM_UNPLUG=2:1"});
    m_clock.Advance(1s);
    ASSERT_TRUE(m_device.Close());
    m_clock.Advance(1500ms);
    EXPECT_FALSE(m_device.Open()) << "pulled while closed";
    m_clock.Advance(500ms);
    ASSERT_TRUE(m_device.Open());
    m_clock.Advance(100s);
    EXPECT_EQ(m_device.State(), kStateOpen);

    ASSERT_TRUE(m_device.Uninitialize());
    ASSERT_TRUE(m_device.Initialize());
    ASSERT_TRUE(m_device.Open());
    m_clock.Advance(2s);
    EXPECT_EQ(m_device.State(), kStateInitialised) << "a new session pulls it again";
    ASSERT_TRUE(m_device.Uninitialize());
    ASSERT_TRUE(m_device.Initialize());
    EXPECT_TRUE(m_device.Open()) << "uninitialising ends the pull";
}

// Pulled at a given call instead of a given time: the call the setting names
// finds no device, whatever time it is; the calls before it and of other
// functions count for nothing; back T s after the pull.
TEST_F(UnplugOnManualClock, PulledAsTheNamedCallBeginsNotBeforeAndOncePerSession) {
    // "#3" names a call count instead of a time. BeginCall marks a call's entry and is what counts
    // the calls; a true result means the call is to fail, so SetExposure succeeds only when
    // BeginCall is false and the set works.
    Begin({"TORVSIM_LINE_RATE=1000", "TORVSIM_UNPLUG=TORVSetExposureTime#3:1"});
    const auto SetExposure = [this] {
        return !m_device.BeginCall(TorvFn::TORVSetExposureTime) &&
               m_device.SetValue(TorvFn::TORVSetExposureTime, 100);
    };
    StartPattern();
    for (int i = 0; i < 5; ++i)
        ASSERT_FALSE(m_device.BeginCall(TorvFn::TORVGetExposureTime)) << "no failure injected";
    // 1000 s pass with nothing pulled, because only the named call's third entry triggers the
    // removal.
    m_clock.Advance(1000s);
    EXPECT_TRUE(SetExposure());
    EXPECT_TRUE(SetExposure());
    EXPECT_EQ(m_device.State(), kStateCapturing) << "time alone pulls nothing";
    DebugText();

    EXPECT_FALSE(SetExposure()) << "the third call";
    EXPECT_EQ(m_device.State(), kStateInitialised);
    const std::string strText = DebugText();
    // The 1000 s at 1000 lines a second gives 1000000 lines since the open.
    EXPECT_NE(strText.find("Device removed. Capture stopped after 1000000 lines since open."), npos)
        << strText;
    EXPECT_NE(strText.find("TORVSetExposureTime failed: no device is connected"), npos);

    m_clock.Advance(1s);
    ASSERT_TRUE(m_device.Open()) << "back a second later";
    // Once the device is back, further calls to the named function never pull it again in this
    // session.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(SetExposure()) << "once per session";
}

// "2:soon" does not match S or S:T, so the setting is reported and ignored. The device then stays
// open for the whole 1000 s.
TEST_F(UnplugOnManualClock, AValueItCannotUseIsReportedAndTheCableStaysIn) {
    Begin({"TORVSIM_UNPLUG=2:soon"});
    const std::string strText = DebugText();
    EXPECT_NE(strText.find("Setting ignored: TORVSIM_UNPLUG=2:soon ignored: use S or S:T"), npos)
        << strText;
    m_clock.Advance(1000s);
    EXPECT_EQ(m_device.State(), kStateOpen);
}

} // namespace
