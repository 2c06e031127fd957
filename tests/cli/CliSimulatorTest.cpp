// record against the bundled simulator: through the commands in this process,
// and the real vazi-cli ended by a signal.
#include "CliTestSupport.h"
#include "JournalReader.h"
#include "ProgramFolder.h"
#include "RecordingNames.h"
#include "SimulatorLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// 10,000 lines a second: quick, within what a sanitized simulator makes, and
// its queue (64 MiB at the least) holds six seconds of lines, so that a loaded
// machine's late fetch loses none and a recording's pattern stays clean.
constexpr char kLineRate[] = "10000";
const std::vector<SimSetting> kSettings = {{"TORVSIM_LINE_RATE", kLineRate}};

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
    EXPECT_GT(nLines, 10000u) << record.strOut;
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

// The real vazi-cli stopped by a signal once its first file holds lines (an
// event, not a time): it closes its files and its journal whole, says so and
// ends with status 0. Waits are bounded only against a hang.
TEST_F(CliRecord, SigintOrSigtermEndsARecordingEarlyWithWholeFilesAndJournal) {
    const std::string strProgram = ProgramFolder() + "vazi-cli";
    ::setenv("TORVSIM_LINE_RATE", kLineRate, 1);
    for (const int nSignal : {SIGINT, SIGTERM}) {
        const std::string strName = nSignal == SIGINT ? "SIGINT" : "SIGTERM";
        SCOPED_TRACE(strName);
        const CTempFolder out;
        const fs::path folder = out.Path() / "recording";
        const std::string strErrFile = out / "stderr.txt";
        std::vector<std::string> args = {strProgram,  "record",   "--seconds",    "600",
                                         "--pattern", "--folder", folder.string()};
        std::vector<char*> argv;
        for (std::string& s : args)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, strErrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, strProgram.c_str(), &actions, nullptr, argv.data(), environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);

        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        const auto Recording = [&] {
            std::error_code error;
            for (const fs::path& file : RecordingsInWrittenOrder(folder))
                if (fs::file_size(file, error) > 0 && !error)
                    return true;
            return false;
        };
        while (!Recording() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(pid, nSignal);
        int nStatus = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(pid, &nStatus, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (ended == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &nStatus, 0);
        }
        ASSERT_EQ(ended, pid) << "neither recording nor ended after a minute";
        std::ifstream errFile(strErrFile);
        const std::string strErr((std::istreambuf_iterator<char>(errFile)), {});
        ASSERT_TRUE(WIFEXITED(nStatus)) << strErr;
        EXPECT_EQ(WEXITSTATUS(nStatus), EXIT_OK) << strErr;
        EXPECT_NE(strErr.find("vazi-cli: " + strName + ": recording ended after "),
                  std::string::npos)
            << strErr;

        const CliRun inspect = RunCommand({"--json", "inspect", folder.string(), "--pattern"});
        ASSERT_EQ(inspect.nStatus, EXIT_OK) << inspect.strErr;
        EXPECT_GT(Field(inspect.strOut, "lines"), 0u);
        EXPECT_NE(inspect.strOut.find("\"clean\": true"), std::string::npos) << inspect.strOut;
        const std::vector<fs::path> files = RecordingsInWrittenOrder(folder);
        ASSERT_FALSE(files.empty());
        JournalContents journal;
        std::string strError;
        ASSERT_TRUE(ReadJournal(JournalPathFor(files.front()), journal, strError)) << strError;
        EXPECT_TRUE(journal.damaged.empty());
        EXPECT_FALSE(journal.bCutShort);
        ASSERT_FALSE(journal.events.empty());
        EXPECT_EQ(journal.events.back().strKind, "recording_stopped");
        const JsonValue* pWhy = journal.events.back().fields.Find("why");
        ASSERT_NE(pWhy, nullptr);
        EXPECT_EQ(pWhy->Text(), "interrupted by " + strName);
    }
}

// The cable pulled as the 20th data take begins, so that lines have been
// recorded whatever the machine's pace: the command ends at once with the
// reason, and what it wrote is whole: the lines counted are the lines in the
// files, also where the pull meets the second half of a piece across the
// ring's end.
TEST_F(CliRecord, APulledCableEndsTheRecordingWithItsReasonAndWholeFiles) {
    std::vector<SimSetting> settings = kSettings;
    settings.emplace_back("TORVSIM_UNPLUG", "TORVCaptureBuffer#20");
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
    EXPECT_EQ(Field(record.strOut, "lines_written"), nLines) << record.strOut;
    uintmax_t nFileBytes = 0;
    for (const fs::path& file : RecordingsInWrittenOrder(m_folder.Path()))
        nFileBytes += fs::file_size(file);
    EXPECT_EQ(nFileBytes, Field(record.strOut, "bytes_written")) << record.strOut;
}
