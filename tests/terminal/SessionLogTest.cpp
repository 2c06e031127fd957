// The session log: its files' names, the rotation that keeps the last runs'
// logs and nothing else of the folder's, the text as written, and a folder
// that cannot hold it.
#include "SessionLog.h"
#include "LocalTime.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// 2026-12-14 17:30:00 local time, and as many seconds later.
std::time_t At(int nSeconds) {
    std::tm local = LocalTm(2026, 12, 14, 17, 30, nSeconds);
    return std::mktime(&local);
}

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string Contents(const std::string& strPath) {
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class SessionLogTest : public ::testing::Test {
protected:
    void SetUp() override { m_logs = m_folder / "logs"; }

    // A run of the program: its log opened at the time given and written to.
    std::string Run(std::time_t start) {
        CSessionLog log;
        EXPECT_TRUE(log.Open(m_logs.string(), start)) << log.TakeProblem();
        log.Write("run\r\n", start);
        EXPECT_EQ(log.TakeProblem(), "");
        return fs::path(log.Path()).filename().string();
    }

    CTempFolder m_temp;
    const std::filesystem::path m_folder = m_temp.Path();
    fs::path m_logs;
};

} // namespace

TEST(SessionLogName, NamesTheRunsStartAndOnlyOurNamesAreOurs) {
    const std::tm local = LocalTm(2026, 1, 2, 3, 4, 5);
    EXPECT_EQ(SessionLogFileName(local, 1), "session-20260102-030405.log");
    EXPECT_EQ(SessionLogFileName(local, 2), "session-20260102-030405-2.log");

    for (const char* szOurs : {"session-20260102-030405.log", "session-20260102-030405-2.log",
                               "session-20260102-030405-999.log"})
        EXPECT_TRUE(IsSessionLogFileName(szOurs)) << szOurs;
    for (const char* szForeign :
         {"session-20260102-030405.log.bak", "session-2026012-030405.log", "session-notes.log",
          "Session-20260102-030405.log", "session-20260102-030405-.log",
          "session-20260102-030405-0.log", "session-20260102-030405-1000.log",
          "session-20260102_030405.log", "my-session-20260102-030405.log", "notes.txt"})
        EXPECT_FALSE(IsSessionLogFileName(szForeign)) << szForeign;
}

// The 21st run deletes the first run's log and only that; what else is in the
// folder stays, also when it is named nearly like a log.
TEST_F(SessionLogTest, TwentyOneRunsLeaveTheLastTwentyAndForeignFilesUntouched) {
    fs::create_directories(m_logs / "session-20000101-000000.log"); // a folder, not a log
    const std::string foreign[] = {"notes.txt", "session-20000101-000000.log.bak",
                                   "session-old.log"};
    for (const std::string& strName : foreign)
        std::ofstream(m_logs / strName) << "kept";

    std::vector<std::string> runs;
    for (int i = 0; i < 21; ++i)
        runs.push_back(Run(At(i)));
    EXPECT_EQ(runs.front(), "session-20261214-173000.log");

    std::set<std::string> expected(runs.begin() + 1, runs.end());
    expected.insert("session-20000101-000000.log");
    for (const std::string& strName : foreign)
        expected.insert(strName);
    EXPECT_EQ(FilesIn(m_logs), expected);
    for (const std::string& strName : foreign)
        EXPECT_EQ(Contents((m_logs / strName).string()), "kept") << strName;
}

// Runs started within one second each get a log, ordered after one another:
// the rotation deletes the earliest of them first.
TEST_F(SessionLogTest, RunsInTheSameSecondKeepTheirOrder) {
    for (int i = 0; i < 19; ++i)
        Run(At(i));
    EXPECT_EQ(Run(At(30)), "session-20261214-173030.log");
    EXPECT_EQ(Run(At(30)), "session-20261214-173030-2.log");
    EXPECT_EQ(Run(At(30)), "session-20261214-173030-3.log");
    EXPECT_EQ(FilesIn(m_logs).size(), 20u);

    // 40 runs: the 19 earlier ones and the first of that second are gone.
    for (int i = 0; i < 18; ++i)
        Run(At(40 + i));
    const std::set<std::string> files = FilesIn(m_logs);
    EXPECT_EQ(files.size(), 20u);
    EXPECT_EQ(files.count("session-20261214-173018.log"), 0u);
    EXPECT_EQ(files.count("session-20261214-173030.log"), 0u);
    EXPECT_EQ(files.count("session-20261214-173030-2.log"), 1u);
    EXPECT_EQ(files.count("session-20261214-173030-3.log"), 1u);
}

// Each line after its time, the carriage returns of the device's line ends
// dropped, a line written in pieces stamped once, and on disk at once.
TEST_F(SessionLogTest, LinesAreStampedAndOnDiskAsSoonAsWritten) {
    CSessionLog log;
    ASSERT_TRUE(log.Open(m_logs.string(), At(0)));
    log.Write("Temperature 41 C\r\nSupply ", At(1));
    log.Write("low\r\n", At(2));
    log.Write("Überstrom\n", At(3));
    EXPECT_EQ(Contents(log.Path()), "2026-12-14 17:30:01  Temperature 41 C\n"
                                    "2026-12-14 17:30:01  Supply low\n"
                                    "2026-12-14 17:30:03  Überstrom\n");
}

// A folder that cannot be made: one clear message naming it, and the run
// goes on without a log.
TEST_F(SessionLogTest, AFolderThatCannotBeMadeIsSaidOnceAndWritingGoesOn) {
    std::ofstream(m_folder / "blocked") << "a file where the folder should be";
    const std::string strLogs = (m_folder / "blocked" / "logs").string();
    CSessionLog log;
    EXPECT_FALSE(log.Open(strLogs, At(0)));
    EXPECT_FALSE(log.IsOpen());
    const std::string strProblem = log.TakeProblem();
    EXPECT_NE(strProblem.find("Cannot make the session log's folder " + strLogs), std::string::npos)
        << strProblem;
    log.Write("text\r\n", At(1));
    EXPECT_EQ(log.TakeProblem(), "") << "told once";
    EXPECT_EQ(FilesIn(m_folder), std::set<std::string>{"blocked"});
}
