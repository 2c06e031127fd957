// record against the bundled simulator: through the commands in this process,
// and the real vazi-cli ended by Ctrl+C.
#include "CliTestSupport.h"
#include "ProgramFolder.h"
#include "SimulatorLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A tenth of the full rate: quick, and within what a sanitized simulator makes.
const std::vector<SimSetting> kSettings = {{"TORVSIM_LINE_RATE", "39062"}};

uint64_t Field(const std::string& strJson, const std::string& strName) {
    std::smatch match;
    const std::regex field("\"" + strName + "\": ([0-9]+)");
    return std::regex_search(strJson, match, field) ? std::stoull(match[1]) : ~uint64_t{0};
}

class CliRecord : public ::testing::Test {
protected:
    void SetUp() override {
        RestartDriver(kSettings);
        Torv().TORVUninitialize(); // the command initialises it itself
        m_env.loadLibrary = [](const std::string&, std::string&) { return &Torv(); };
    }
    CliEnvironment m_env;
    CTempFolder m_folder;
};

} // namespace

TEST_F(CliRecord, TwoSecondsOfPatternRecordedWholeAndReadBackAsTheSameLines) {
    const std::string strFolder = m_folder.Path().string();
    const CliRun record = RunCommand(
        {"--json", "record", "--seconds", "2", "--pattern", "--folder", strFolder}, m_env);
    ASSERT_EQ(record.nStatus, EXIT_OK) << record.strErr << record.strOut;
    const uint64_t nLines = Field(record.strOut, "lines");
    EXPECT_GT(nLines, 39062u) << record.strOut;
    EXPECT_EQ(Field(record.strOut, "lost_lines"), 0u);
    EXPECT_EQ(Field(record.strOut, "damaged_lines"), 0u);
    EXPECT_NE(record.strOut.find("\"clean\": true"), std::string::npos);

    const CliRun inspect = RunCommand({"--json", "inspect", strFolder, "--pattern"});
    ASSERT_EQ(inspect.nStatus, EXIT_OK) << inspect.strErr;
    EXPECT_EQ(Field(inspect.strOut, "lines"), nLines) << "framed alike when read back";
    EXPECT_EQ(Field(inspect.strOut, "samples_before_first_marker"), 0u);
    EXPECT_EQ(Field(inspect.strOut, "good_lines"), nLines);
}

// The simulator reads its settings when the command initialises the driver, and
// says in its debug text what it makes of them.
TEST_F(CliRecord, WhatTheDeviceSaysReachesTheErrorStreamAndNoEmptyFileIsLeft) {
    const std::string strMissing = m_folder / "missing";
    const std::string strNotes = m_folder / "notes.txt";
    WriteSamples(strNotes, {'n' | 'o' << 8, 't' | 'e' << 8, 's' | '\n' << 8});
    struct Case {
        std::string strReplay;
        int nStatus;
        std::string strSaid; // among the device's lines
    };
    const Case cases[] = {
        {strMissing, EXIT_OK, "TORVSIM_REPLAY=" + strMissing + " ignored"},
        {strNotes, EXIT_FAILED, "Replay ended: 0 lines delivered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strReplay);
        std::vector<SimSetting> settings = kSettings;
        settings.emplace_back("TORVSIM_REPLAY", c.strReplay);
        RestartDriver(settings);
        Torv().TORVUninitialize();
        const CTempFolder out;
        const CliRun run =
            RunCommand({"record", "--seconds", "0.5", "--folder", out.Path().string()}, m_env);
        EXPECT_EQ(run.nStatus, c.nStatus) << run.strErr;
        EXPECT_NE(run.strErr.find(c.strSaid), std::string::npos) << run.strErr;
        const bool bRecorded = c.nStatus == EXIT_OK;
        EXPECT_EQ(fs::directory_iterator(out.Path()) != fs::directory_iterator(), bRecorded)
            << "a file only with something in it";
    }
}

TEST_F(CliRecord, CtrlCEndsARecordingEarlyWithCompleteFiles) {
    const std::string strProgram = ProgramFolder() + "vazi-cli";
    const std::string strFolder = m_folder.Path().string();
    std::vector<std::string> args = {strProgram,  "record",   "--seconds", "60",
                                     "--pattern", "--folder", strFolder};
    std::vector<char*> argv;
    for (std::string& s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    ::setenv("TORVSIM_LINE_RATE", "39062", 1);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, strProgram.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(pid, SIGINT);
    int nStatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &nStatus, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0)
        ::kill(pid, SIGKILL);
    ASSERT_EQ(ended, pid) << "still recording 20 s after Ctrl+C";
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), EXIT_OK);

    const CliRun inspect = RunCommand({"--json", "inspect", strFolder, "--pattern"});
    ASSERT_EQ(inspect.nStatus, EXIT_OK) << inspect.strErr;
    EXPECT_GT(Field(inspect.strOut, "lines"), 0u);
    EXPECT_NE(inspect.strOut.find("\"clean\": true"), std::string::npos) << inspect.strOut;
}

// The cable pulled two seconds into a long recording (time enough for lines to
// be recorded, also in a sanitizer build): the command ends at once with the
// reason, and what it wrote is whole.
TEST_F(CliRecord, APulledCableEndsTheRecordingWithItsReasonAndWholeFiles) {
    std::vector<SimSetting> settings = kSettings;
    settings.emplace_back("TORVSIM_UNPLUG", "2");
    RestartDriver(settings);
    Torv().TORVUninitialize();
    const std::string strFolder = m_folder.Path().string();
    const CliRun record = RunCommand(
        {"--json", "record", "--seconds", "30", "--pattern", "--folder", strFolder}, m_env);
    EXPECT_EQ(record.nStatus, EXIT_FAILED);
    EXPECT_NE(record.strErr.find("vazi-cli: device disconnected after "), std::string::npos)
        << record.strErr;
    EXPECT_NE(record.strErr.find("] Device removed."), std::string::npos) << record.strErr;
    const uint64_t nLines = Field(record.strOut, "lines");
    EXPECT_GT(nLines, 0u) << record.strOut;
    EXPECT_NE(record.strOut.find("\"clean\": true"), std::string::npos) << record.strOut;

    const CliRun inspect = RunCommand({"--json", "inspect", strFolder, "--pattern"});
    ASSERT_EQ(inspect.nStatus, EXIT_OK) << inspect.strErr;
    EXPECT_EQ(Field(inspect.strOut, "good_lines"), nLines) << inspect.strOut;
}
