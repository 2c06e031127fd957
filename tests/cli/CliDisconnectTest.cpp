// A device that goes away under a command, the simulator's cable pulled as a
// given call begins: whichever call meets its absence first, the command says
// that the device was disconnected, not that the library refused that call.
#include "CliTestSupport.h"
#include "DeviceSettings.h"
#include "SimulatorLibrary.h"

#include <gtest/gtest.h>

namespace {

TEST(CliDisconnect, SaidAsSuchWhicheverCallMeetsItFirst) {
    const CTempFolder folder;
    const std::string strSettings = folder / "bench.ini";
    std::string strError;
    ASSERT_TRUE(SaveSettingsFile(strSettings, DeviceSettings(), strError)) << strError;
    const std::vector<std::string> characterise = {
        "characterise", "--steps", "10", "--max-us", "100", "--light", "register:40=00/64"};
    const std::vector<std::string> record = {"record",    "--seconds", "60",
                                             "--pattern", "--folder",  folder / "recording"};
    struct Case {
        const char* szPull; // TORVSIM_UNPLUG
        std::vector<std::string> args;
        int nStatus;
    };
    const Case cases[] = {
        {"TORVGetRegisters#1", {"reg", "read", "12"}, EXIT_FAILED},
        {"TORVSetRegisters#1", {"reg", "write", "20", "01"}, EXIT_FAILED},
        {"TORVGetRegisters#1", {"status"}, EXIT_FAILED},
        {"TORVGetRegisters#1", {"settings", "save", folder / "saved.ini"}, EXIT_FAILED},
        {"TORVSetPixelMode#1", {"settings", "load", strSettings}, EXIT_FAILED},
        {"TORVGetExposureTime#1", {"settings", "diff", strSettings}, 2},
        {"TORVSetPatternGenerator#1", record, EXIT_FAILED},
        {"TORVStart#1", record, EXIT_FAILED},
        // the run's start, its first step, a later step, its captures, the dark half
        {"TORVGetExposureTime#1", characterise, EXIT_FAILED},
        {"TORVSetExposureTime#1", characterise, EXIT_FAILED},
        {"TORVSetExposureTime#4", characterise, EXIT_FAILED},
        {"TORVCaptureBuffer#10", characterise, EXIT_FAILED},
        {"TORVSetRegisters#2", characterise, EXIT_FAILED},
    };
    CliEnvironment env;
    env.loadLibrary = [](const std::string&, std::string&) { return &Torv(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.szPull) + " " + c.args[0]);
        RestartDriver({{"TORVSIM_LINE_RATE", "20000"},
                       {"TORVSIM_SCENE", "flat"},
                       {"TORVSIM_UNPLUG", c.szPull}});
        Torv().TORVUninitialize(); // the command initialises it with the settings
        const CliRun run = RunCommand(c.args, env);
        EXPECT_EQ(run.nStatus, c.nStatus) << run.strErr;
        // The device's own lines may come first.
        const std::string strSaid = "vazi-cli: the device was disconnected\n";
        EXPECT_TRUE(run.strErr.ends_with(strSaid)) << run.strErr;
        EXPECT_EQ(run.strErr.find("refused"), std::string::npos) << run.strErr;
    }
    RestartDriver();
    Torv().TORVUninitialize();
}

} // namespace
