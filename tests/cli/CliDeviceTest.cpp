// reg and status against the scripted fake library.
#include "CliTestSupport.h"
#include "FakeTorv.h"

#include <gtest/gtest.h>

// Fixture whose library loader hands every command the same scripted fake, so each Run reads and
// writes the fake's registers and adds to its call log; m_folder gives record somewhere to write.
class CliDevice : public ::testing::Test {
protected:
    CliDevice() {
        // The loader ignores both the path and the error out-parameter. A test that swaps in
        // another loader must put this one back, as the failure test does at the end of each case.
        m_env.loadLibrary = [this](const std::string&, std::string&) { return &m_fake.Api(); };
    }
    CliRun Run(const std::vector<std::string>& args) { return RunCommand(args, m_env); }

    CFakeTorv m_fake;
    CliEnvironment m_env;
    CTempFolder m_folder;
};

// Addresses are hexadecimal with or without "0x": "2e" reads 2E and then 2F, printed in upper
// case. The JSON form prints the same values in decimal, so 0x2F is 47 and 0xAB is 171.
TEST_F(CliDevice, RegistersAreReadAndWrittenByHexadecimalAddressAndTheDeviceIsLeftClosed) {
    m_fake.m_registers[0x2E] = 0x12;
    m_fake.m_registers[0x2F] = 0xAB;
    const CliRun read = Run({"reg", "read", "2e", "2"});
    EXPECT_EQ(read.strOut, "2E: 12\n2F: AB\n");
    EXPECT_EQ(Run({"--json", "reg", "read", "0x2F"}).strOut,
              "{\"address\": 47, \"values\": [171]}\n");

    // The log is cleared so that the checks below see only the write's calls. Initialise must come
    // first, and close and uninitialise must be the last two calls, so a successful write still
    // leaves the device closed.
    m_fake.ClearCalls();
    const CliRun write = Run({"reg", "write", "0x30", "5a"});
    EXPECT_EQ(write.nStatus, EXIT_OK);
    EXPECT_EQ(write.strOut, "wrote 5A to 30\n");
    EXPECT_EQ(m_fake.m_registers[0x30], 0x5A);
    const std::vector<std::string> calls = m_fake.Calls();
    // Four calls leave room for at least one call between initialise and the closing pair, and
    // keep calls.size() - 2 in range.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "TORVInitialize()");
    EXPECT_EQ(calls[calls.size() - 2], "TORVClose()");
    EXPECT_EQ(calls.back(), "TORVUninitialize()");
}

TEST_F(CliDevice, StatusShowsThePanelsDumpAndWhatTheRegistersHold) {
    m_fake.m_registers[0x01] = 0x11; // 512 pixels, high gain
    m_fake.m_registers[0x02] = 10;   // divider
    // The channel spans two registers, low byte first: 0x07 * 256 + 0xEB = 1792 + 235 = 2027.
    m_fake.m_registers[0x0C] = 0xEB; // A to D channel 0: 2027
    m_fake.m_registers[0x0D] = 0x07;
    m_fake.m_registers[0x12] = 1; // pattern generator
    const CliRun run = Run({"status"});
    ASSERT_EQ(run.nStatus, EXIT_OK) << run.strErr;
    // The dump's first row begins "00 :" and lists 16 registers in hex, so the divider 10 shows as
    // 0A at column 2 and the channel's bytes as EB 07 at columns 12 and 13.
    EXPECT_NE(run.strOut.find("00 : 00 11 0A 00 00 00 00 00 00 00 00 00 EB 07 00 00"),
              std::string::npos)
        << run.strOut;
    // Each decoded line is searched for on its own, so their order is not checked.
    for (const char* szLine : {"Pixel Mode: 512 pixel\n", "Gain: high\n", "Pattern Generator: on\n",
                               "Pixel Clock Divider: 10\n", "A to D Channel 0: 2027\n"})
        EXPECT_NE(run.strOut.find(szLine), std::string::npos) << szLine;

    const CliRun json = Run({"--json", "status"});
    // rfind at position 0 is a starts-with check: the JSON must open with the register array in
    // decimal, with 0x11 as 17 and 0x0A as 10.
    EXPECT_EQ(json.strOut.rfind("{\"registers\": [0, 17, 10, 0,", 0), 0u) << json.strOut;
    EXPECT_NE(json.strOut.find("\"pixel_mode\": \"512 pixel\""), std::string::npos);
    EXPECT_NE(json.strOut.find("\"a_to_d_channel_0\": 2027"), std::string::npos);
}

TEST_F(CliDevice, ALibraryThatIsMissingOrRefusesIsAFailureInOneLine) {
    struct Case {
        const char* szFunction; // that fails; none: the library is missing
        std::vector<std::string> args;
        const char* szError;
    };
    const Case cases[] = {
        {nullptr, {"status"}, "cannot load /x/libTORV.so: not there"},
        {"TORVInitialize", {"status"}, "the device library refused TORVInitialize"},
        {"TORVOpen",
         {"reg", "read", "0"},
         "the device library refused TORVOpen (no device, or another program has it)"},
        {"TORVGetRegisters", {"status"}, "the device library refused TORVGetRegisters"},
        {"TORVSetRegisters",
         {"reg", "write", "1", "2"},
         "the device library refused TORVSetRegisters"},
        {"TORVStart",
         {"record", "--seconds", "1", "--folder", m_folder.Path().string()},
         "the device library refused TORVStart"},
    };
    // Reset clears any failure scripted by the case before. A null szFunction swaps in a loader
    // that fails with a message; any other case scripts one failing reply for the named call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szError);
        m_fake.Reset();
        if (c.szFunction == nullptr)
            m_env.loadLibrary = [](const std::string&, std::string& strError) -> const TorvApi* {
                strError = "cannot load /x/libTORV.so: not there";
                return nullptr;
            };
        else
            m_fake.Script(c.szFunction, {FakeReply::Fail()});
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.nStatus, EXIT_FAILED);
        // Each failure is one stderr line with the program prefix. For TORVOpen the line also
        // names the likely causes.
        EXPECT_EQ(run.strErr, std::string("vazi-cli: ") + c.szError + "\n");
        // Put the fake's loader back so the next case can reach the fake again.
        m_env.loadLibrary = [this](const std::string&, std::string&) { return &m_fake.Api(); };
    }
}

// Only the commands that end early and whole on SIGINT or SIGTERM catch them;
// any other ends at the signal, as a long stats run must when asked.
TEST_F(CliDevice, OnlyRecordAndCharacteriseCatchTheStopSignals) {
    const std::string strFile = m_folder / "a.dat";
    WriteSamples(strFile, {0xAAAA, 0x5555, 1, 2, 3});
    const struct {
        std::vector<std::string> args;
        int nCatches;
    } cases[] = {
        {{"record", "--seconds", "1", "--folder", m_folder / "recording"}, 1},
        {{"characterise", "--light", "register:40=00/64"}, 1},
        {{"inspect", strFile}, 0},
        {{"stats", strFile}, 0},
        {{"export-csv", strFile, m_folder / "a.csv"}, 0},
        {{"status"}, 0},
        {{"reg", "read", "0"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        int nCatches = 0;
        // Each case gets a fresh environment whose loader always fails, so the device commands
        // stop early. Record and characterise are still expected to count one catch, which means
        // they set up signal handling before loading the library.
        CliEnvironment env;
        env.loadLibrary = [](const std::string&, std::string& strError) -> const TorvApi* {
            strError = "no device library here";
            return nullptr;
        };
        // The counter is captured by reference; a command that caught the signals twice would also
        // fail the check.
        env.catchStopSignals = [&nCatches] { ++nCatches; };
        RunCommand(c.args, env);
        EXPECT_EQ(nCatches, c.nCatches);
    }
}
