// The session log: the device's debug text of one run of the program kept in
// a file of its own in the recording folder's logs/, beside the logs of the
// runs before; the oldest of those are deleted so that the last kKeptRuns stay.
// Every write is flushed, so that a crash keeps what came before it.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

// "session-YYYYMMDD-HHMMSS.log" in local time, "-N" before ".log" for the Nth
// run started within the same second (N from 2).
std::string SessionLogFileName(const std::tm& localTime, int nSameSecond);
// Only files named so are ours to delete.
bool IsSessionLogFileName(std::string_view strName);

class CSessionLog {
public:
    static constexpr int kKeptRuns = 20;

    CSessionLog() = default;
    CSessionLog(const CSessionLog&) = delete;
    CSessionLog& operator=(const CSessionLog&) = delete;
    ~CSessionLog();

    // Makes strFolder when missing, deletes our oldest logs there so that with
    // the new one kKeptRuns remain, and opens the new one. False, with the
    // reason in TakeProblem, when the log cannot be kept; writes then do nothing.
    bool Open(const std::string& strFolder, std::time_t now);
    // Appends UTF-8 text, each line after the local time it was written at;
    // carriage returns are dropped. A failure closes the log.
    void Write(std::string_view strText, std::time_t now);

    bool IsOpen() const { return m_pFile != nullptr; }
    const std::string& Path() const { return m_strPath; }
    // What went wrong and has not been told yet: each problem is told once.
    std::string TakeProblem();

private:
    void Fail(const std::string& strWhat);

    std::FILE* m_pFile = nullptr;
    std::string m_strPath;
    std::string m_strProblem;
    bool m_bAtLineStart = true;
};
