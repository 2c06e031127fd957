#include "ReplayFiles.h"
#include "RecordingNames.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool Readable(const std::string& strFile) {
    std::FILE* pFile = std::fopen(strFile.c_str(), "rb");
    if (pFile == nullptr)
        return false;
    std::fclose(pFile);
    return true;
}

// Adds the entry's files, or says why it cannot be replayed.
bool AddEntry(const std::string& strEntry, std::vector<std::string>& files,
              std::string& strProblem) {
    std::error_code error;
    if (fs::is_directory(strEntry, error)) {
        const fs::directory_iterator listing(strEntry, error);
        if (error) {
            strProblem = strEntry + " cannot be read: " + error.message();
            return false;
        }
        const std::vector<fs::path> recordings = RecordingsInWrittenOrder(strEntry);
        if (recordings.empty()) {
            strProblem = strEntry + " holds no recordings";
            return false;
        }
        for (const fs::path& recording : recordings) {
            if (!Readable(recording.string())) {
                strProblem = recording.string() + " cannot be read";
                return false;
            }
            files.push_back(recording.string());
        }
        return true;
    }
    if (!fs::exists(strEntry, error)) {
        strProblem = strEntry + " does not exist";
        return false;
    }
    if (!Readable(strEntry)) {
        strProblem = strEntry + " cannot be read";
        return false;
    }
    files.push_back(strEntry);
    return true;
}

} // namespace

std::vector<std::string> ResolveReplayFiles(const std::string& strValue, std::string& strProblem) {
    std::vector<std::string> files;
    std::size_t nStart = 0;
    while (nStart <= strValue.size()) {
        std::size_t nEnd = strValue.find(':', nStart);
        if (nEnd == std::string::npos)
            nEnd = strValue.size();
        const std::string strEntry = strValue.substr(nStart, nEnd - nStart);
        if (!strEntry.empty() && !AddEntry(strEntry, files, strProblem))
            return {};
        nStart = nEnd + 1;
    }
    if (files.empty())
        strProblem = "names no recording";
    return files;
}
