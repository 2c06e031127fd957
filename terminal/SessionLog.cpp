/*
 * Names, recognises and orders the per-run log files, and writes stamped text to one of them. Open
 * makes the folder, deletes the oldest files that IsSessionLogFileName accepts, ordered by
 * RunOrder, and creates the new file under the first free same-second number. Write does nothing
 * until Open succeeds, and nothing after a failed write. Fail adds each failure to m_strProblem,
 * which TakeProblem hands over and empties.
 */
#include "SessionLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "session-";
constexpr std::string_view kSuffix = ".log";
constexpr std::size_t kStampLength = 15; // YYYYMMDD-HHMMSS

bool AllDigits(std::string_view strText) {
    return !strText.empty() &&
           std::all_of(strText.begin(), strText.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The run's start and its number within that second, which order the logs.
std::tuple<std::string, int> RunOrder(const std::string& strName) {
    // For "session-20140307-090500-2.log", nRest is 23, nEnd is 25 and the number is 2; with no
    // rest the number is 1. The fixed-width digits make string order the time order, and the int
    // puts "-10" after "-9".
    const std::string strStamp = strName.substr(kPrefix.size(), kStampLength);
    const std::size_t nRest = kPrefix.size() + kStampLength;
    const std::size_t nEnd = strName.size() - kSuffix.size();
    return {strStamp, nRest == nEnd ? 1 : std::stoi(strName.substr(nRest + 1, nEnd - nRest - 1))};
}

std::string TimeText(std::time_t now, const char* szFormat) {
    std::tm local{};
    localtime_r(&now, &local);
    char szText[32];
    std::strftime(szText, sizeof szText, szFormat, &local);
    return szText;
}

} // namespace

std::string SessionLogFileName(const std::tm& localTime, int nSameSecond) {
    char szStamp[32];
    std::strftime(szStamp, sizeof szStamp, "%Y%m%d-%H%M%S", &localTime);
    std::string strName = std::string(kPrefix) + szStamp;
    if (nSameSecond > 1)
        strName += "-" + std::to_string(nSameSecond);
    return strName + std::string(kSuffix);
}

bool IsSessionLogFileName(std::string_view strName) {
    if (strName.size() < kPrefix.size() + kStampLength + kSuffix.size() ||
        strName.substr(0, kPrefix.size()) != kPrefix ||
        strName.substr(strName.size() - kSuffix.size()) != kSuffix)
        return false;
    const std::string_view strStamp = strName.substr(kPrefix.size(), kStampLength);
    if (!AllDigits(strStamp.substr(0, 8)) || strStamp[8] != '-' || !AllDigits(strStamp.substr(9)))
        return false;
    const std::string_view strRest =
        strName.substr(kPrefix.size() + kStampLength,
                       strName.size() - kPrefix.size() - kStampLength - kSuffix.size());
    // The rest is either empty or a '-' followed by one to three digits with no leading zero. That
    // covers every number Open can use and leaves RunOrder's stoi only plain digits to read.
    return strRest.empty() || (strRest.size() <= 4 && strRest[0] == '-' &&
                               AllDigits(strRest.substr(1)) && strRest[1] != '0');
}

CSessionLog::~CSessionLog() {
    if (m_pFile)
        std::fclose(m_pFile);
}

bool CSessionLog::Open(const std::string& strFolder, std::time_t now) {
    std::error_code error;
    fs::create_directories(strFolder, error);
    // When no error is reported but strFolder is still not a directory, the message says a file is
    // in the way.
    if (error || !fs::is_directory(strFolder)) {
        Fail("Cannot make the session log's folder " + strFolder + ": " +
             (error ? error.message() : std::string("a file is in the way")));
        return false;
    }

    std::vector<std::string> ours;
    // A listing error ends the scan quietly. Only regular files with our name are collected, so no
    // other file in the folder is ever deleted.
    for (fs::directory_iterator it(strFolder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string strName = it->path().filename().string();
        if (IsSessionLogFileName(strName) && it->is_regular_file(error))
            ours.push_back(strName);
    }
    std::sort(ours.begin(), ours.end(),
              [](const std::string& a, const std::string& b) { return RunOrder(a) < RunOrder(b); });
    // The new log is the last of the kKeptRuns.
    const std::size_t nKeep = kKeptRuns - 1;
    // With 25 old logs, i runs from 0 to 5 and the six oldest go, leaving 19, so the new log makes
    // 20. A failed delete is recorded and the loop goes on.
    for (std::size_t i = 0; i + nKeep < ours.size(); ++i)
        if (!fs::remove(fs::path(strFolder) / ours[i], error) || error)
            Fail("Cannot delete the old session log " + (fs::path(strFolder) / ours[i]).string() +
                 ": " + error.message());

    std::tm local{};
    localtime_r(&now, &local);
    for (int nSameSecond = 1; nSameSecond < 1000; ++nSameSecond) {
        const fs::path path = fs::path(strFolder) / SessionLogFileName(local, nSameSecond);
        // "x": never another run's log of the same second.
        m_pFile = std::fopen(path.c_str(), "wx");
        if (m_pFile) {
            m_strPath = path.string();
            return true;
        }
        // EEXIST means that number is taken and the next one is tried; any other error ends Open.
        if (errno != EEXIST) {
            Fail("Cannot write the session log " + path.string() + ": " + std::strerror(errno));
            return false;
        }
    }
    Fail("Cannot write a session log in " + strFolder + ": too many runs in one second");
    return false;
}

void CSessionLog::Write(std::string_view strText, std::time_t now) {
    if (!m_pFile)
        return;
    std::string strOut;
    // All lines in one call share one stamp. m_bAtLineStart carries over between calls, so a line
    // split over two writes gets a single stamp, from the call it began in.
    const std::string strStamp = TimeText(now, "%Y-%m-%d %H:%M:%S  ");
    for (char c : strText) {
        // Carriage returns are skipped before the line-start test, so a carriage return followed
        // by a newline ends a line just as a lone newline does.
        if (c == '\r')
            continue;
        if (m_bAtLineStart)
            strOut += strStamp;
        strOut += c;
        m_bAtLineStart = c == '\n';
    }
    if (std::fwrite(strOut.data(), 1, strOut.size(), m_pFile) != strOut.size() ||
        std::fflush(m_pFile) != 0) {
        Fail("Cannot write the session log " + m_strPath + ": " + std::strerror(errno) +
             "; the debug text is no longer kept");
        // With the file null, later writes return at once, so this failure is recorded only once.
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
}

std::string CSessionLog::TakeProblem() {
    return std::exchange(m_strProblem, std::string());
}

void CSessionLog::Fail(const std::string& strWhat) {
    if (!m_strProblem.empty())
        m_strProblem += "\n";
    m_strProblem += strWhat;
}
