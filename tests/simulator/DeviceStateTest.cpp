// State rules of the library: codes, refusals with their reasons, versions,
// injected failures and settings mistakes.
#include "SimulatorLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Returns -1 if the call leaves the state unwritten. A failing call also marks the test failed.
int DeviceState() {
    int nState = -1;
    EXPECT_TRUE(Torv().TORVGetDeviceState(&nState));
    return nState;
}

// Uninitialize comes first so the codes start from 0 whatever an earlier test left behind. The
// codes are 0 for driver down, 1 initialised, 2 open and 3 capturing. Stop returns to 2 and Close
// to 1.
TEST(DeviceState, CodesFollowTheLifecycle) {
    const TorvApi& t = Torv();
    t.TORVUninitialize();
    EXPECT_EQ(DeviceState(), 0);
    EXPECT_TRUE(t.TORVInitialize());
    EXPECT_EQ(DeviceState(), 1);
    EXPECT_TRUE(t.TORVOpen());
    EXPECT_EQ(DeviceState(), 2);
    EXPECT_TRUE(t.TORVStart());
    EXPECT_EQ(DeviceState(), 3);
    EXPECT_TRUE(t.TORVStop());
    EXPECT_EQ(DeviceState(), 2);
    EXPECT_TRUE(t.TORVClose());
    EXPECT_EQ(DeviceState(), 1);
    EXPECT_TRUE(t.TORVUninitialize());
    EXPECT_EQ(DeviceState(), 0);
}

// OpenDevice has already reached the open state, so Initialize, Open and a second Start each ask
// for a state already held and succeed. Uninitialize from capturing walks back through stop and
// close, logging both. A second Uninitialize on a driver already down also succeeds.
TEST(DeviceState, AskingForTheCurrentStateSucceedsAndUninitializeUndoesAll) {
    const TorvApi& t = Torv();
    OpenDevice();
    EXPECT_TRUE(t.TORVInitialize());
    EXPECT_TRUE(t.TORVOpen());
    EXPECT_TRUE(t.TORVStart());
    EXPECT_TRUE(t.TORVStart());
    EXPECT_EQ(DeviceState(), 3);

    EXPECT_TRUE(t.TORVUninitialize());
    EXPECT_EQ(DeviceState(), 0);
    const std::string strText = TakeDebugText();
    EXPECT_NE(strText.find("Capture stopped"), std::string::npos) << strText;
    EXPECT_NE(strText.find("Device closed"), std::string::npos) << strText;
    EXPECT_TRUE(t.TORVUninitialize());
}

// One call made in a state where it must be refused, with the reason the debug text has to give.
struct Refusal {
    const char* szCall;
    bool bInitialised; // else the driver is down
    std::function<bool()> call;
    const char* szReason;
};

// Each call runs in the one state its entry names. It passes when the call fails and the text
// reads "<call> failed: <reason>".
TEST(DeviceState, CallsOutOfStateFailAndSayWhy) {
    int n = 0;
    unsigned char reg[4] = {};
    uint16_t line[512];
    char szText[128];
    const Refusal refusals[] = {
        {"TORVOpen", false, [] { return Torv().TORVOpen() != 0; }, "the driver is not initialised"},
        {"TORVClose", false, [] { return Torv().TORVClose() != 0; },
         "the driver is not initialised"},
        {"TORVGetDriverVersion", false,
         [&] { return Torv().TORVGetDriverVersion(szText, 128) != 0; },
         "the driver is not initialised"},
        {"TORVStart", true, [] { return Torv().TORVStart() != 0; }, "the device is not open"},
        {"TORVStop", true, [] { return Torv().TORVStop() != 0; }, "the device is not open"},
        {"TORVGetFirmwareVersion", true,
         [&] { return Torv().TORVGetFirmwareVersion(szText, 128) != 0; }, "the device is not open"},
        {"TORVGetRegisters", true, [&] { return Torv().TORVGetRegisters(reg, 1, 0) != 0; },
         "the device is not open"},
        {"TORVSetRegisters", true, [&] { return Torv().TORVSetRegisters(reg, 1, 0x20) != 0; },
         "the device is not open"},
        {"TORVSetGain", true, [] { return Torv().TORVSetGain(1) != 0; }, "the device is not open"},
        {"TORVGetExposureTime", true, [&] { return Torv().TORVGetExposureTime(&n) != 0; },
         "the device is not open"},
        {"TORVGetTotalCaptureBytes", true, [&] { return Torv().TORVGetTotalCaptureBytes(&n) != 0; },
         "the device is not open"},
        {"TORVCaptureBuffer", true, [&] { return Torv().TORVCaptureBuffer(line, 2) != 0; },
         "the device is not open"},
        {"TORVGetCaptureBytes", true, [&] { return Torv().TORVGetCaptureBytes(&n) != 0; },
         "the device is not open"},
        {"TORVCapture", true, [&] { return Torv().TORVCapture(line, 1024) != 0; },
         "the device is not open"},
        {"TORVCaptureToFile", true, [] { return Torv().TORVCaptureToFile(10, nullptr) == 1; },
         "the device is not open"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.szCall);
        // RestartDriver leaves an initialised driver with no open device, which is the state the
        // "not open" reasons need. The driver-down cases then uninitialise as well.
        RestartDriver();
        if (!refusal.bInitialised)
            Torv().TORVUninitialize();
        // Emptying the debug text first means the search can find only what the refused call
        // wrote.
        TakeDebugText();
        // Each lambda is true on success; for TORVCaptureToFile, success is a return of 1.
        EXPECT_FALSE(refusal.call());
        const std::string strExpected =
            std::string(refusal.szCall) + " failed: " + refusal.szReason;
        EXPECT_NE(TakeDebugText().find(strExpected), std::string::npos) << strExpected;
    }
}

// Version and debug-monitor calls answer with the driver down and leave the state at 0.
TEST(DeviceState, VersionsAndMonitorCallsWorkBeforeInitialisation) {
    Torv().TORVUninitialize();
    char szText[128] = "x";
    EXPECT_TRUE(Torv().TORVGetVersion(szText, sizeof(szText)));
    EXPECT_EQ(std::string(szText), "TORV-SIM 1.0.0");
    uint32_t nKilobytes = 0;
    EXPECT_TRUE(Torv().TORVGetDebugStream(&nKilobytes, 4));
    EXPECT_TRUE(Torv().TORVGetDebugInformation(szText, sizeof(szText)));
    EXPECT_EQ(DeviceState(), 0);

    OpenDevice();
    EXPECT_TRUE(Torv().TORVGetDriverVersion(szText, sizeof(szText)));
    EXPECT_NE(szText[0], '\0');
    EXPECT_TRUE(Torv().TORVGetFirmwareVersion(szText, sizeof(szText)));
    // The firmware revision register 0x00 holds major and minor in its nibbles.
    const uint32_t nRevision = ReadRegisterValue(0x00, 1);
    const std::string strVersion =
        std::to_string(nRevision >> 4) + "." + std::to_string(nRevision & 15);
    // rfind at position 0 returns 0 only when the text begins with the expected version.
    EXPECT_EQ(std::string(szText).rfind(strVersion, 0), 0u) << szText;
}

// An unplug time of 0 removes the device as it opens, dropping the state back to 1. Start and Open
// then fail, while the driver-level version call still works. Only RestartDriver brings the device
// back.
TEST(DeviceState, APulledCableLeavesTheDriverWithoutADeviceUntilItIsUninitialised) {
    OpenDevice({{"TORVSIM_UNPLUG", "0"}}); // pulled the moment it opens
    EXPECT_EQ(DeviceState(), 1);
    EXPECT_FALSE(Torv().TORVStart());
    EXPECT_FALSE(Torv().TORVOpen());
    char szText[128];
    EXPECT_TRUE(Torv().TORVGetDriverVersion(szText, sizeof(szText)));
    const std::string strText = TakeDebugText();
    EXPECT_NE(strText.find("Device removed."), std::string::npos) << strText;
    EXPECT_NE(strText.find("TORVOpen failed: no device is connected"), std::string::npos)
        << strText;

    RestartDriver();
    EXPECT_TRUE(Torv().TORVOpen());
    EXPECT_EQ(DeviceState(), 2);
}

// With a size of 5, four characters and a terminator are written. The untouched byte at index 5
// shows nothing is written past the given size, and a size of 0 is refused.
TEST(DeviceState, TextsAreCutToTheBufferAndTerminated) {
    char szText[8];
    std::memset(szText, 'x', sizeof(szText));
    EXPECT_TRUE(Torv().TORVGetVersion(szText, 5));
    EXPECT_EQ(std::strlen(szText), 4u);
    EXPECT_EQ(szText[5], 'x');
    EXPECT_FALSE(Torv().TORVGetVersion(szText, 0));
}

// TORVSIM_FAIL_<call> set to 1 fails every such call. A failed Open leaves the driver initialised.
TEST(InjectedFailures, ProbabilityOneFailsTheCallAndSaysSo) {
    RestartDriver({{"TORVSIM_FAIL_TORVOpen", "1"}});
    EXPECT_FALSE(Torv().TORVOpen());
    EXPECT_NE(TakeDebugText().find("TORVOpen failed: injected failure"), std::string::npos);
    EXPECT_EQ(DeviceState(), 1);

    Torv().TORVUninitialize();
    ::setenv("TORVSIM_FAIL_TORVInitialize", "1", 1);
    EXPECT_FALSE(Torv().TORVInitialize());
    EXPECT_EQ(DeviceState(), 0);
    ::unsetenv("TORVSIM_FAIL_TORVInitialize");
}

// With probability 0.5 and a fixed seed, about 200 of 400 calls fail. The 120 to 280 bounds only
// check that some, not all or none, do.
TEST(InjectedFailures, AFractionFailsSomeCallsOnly) {
    RestartDriver({{"TORVSIM_FAIL_TORVGetDeviceState", "0.5"}, {"TORVSIM_SEED", "7"}});
    int nFailed = 0;
    for (int i = 0; i < 400; ++i) {
        int nState = 0;
        nFailed += Torv().TORVGetDeviceState(&nState) ? 0 : 1;
    }
    EXPECT_GT(nFailed, 120);
    EXPECT_LT(nFailed, 280);
}

// A value that cannot be parsed and a misspelled setting name are both reported when the driver
// initialises. The variables are removed afterwards so other tests do not see them.
TEST(Settings, MistakesAreReportedWhenTheDriverInitialises) {
    Torv().TORVUninitialize();
    ::setenv("TORVSIM_LINE_RATE", "fast", 1);
    ::setenv("TORVSIM_FAIL_TORVOpenn", "1", 1);
    Torv().TORVInitialize();
    const std::string strText = TakeDebugText();
    EXPECT_NE(strText.find("TORVSIM_LINE_RATE=fast ignored"), std::string::npos) << strText;
    EXPECT_NE(strText.find("TORVSIM_FAIL_TORVOpenn is not a setting"), std::string::npos)
        << strText;
    ::unsetenv("TORVSIM_LINE_RATE");
    ::unsetenv("TORVSIM_FAIL_TORVOpenn");
}

} // namespace
