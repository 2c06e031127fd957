/*
 * Turns a ':'-separated replay setting into an ordered list of recording files. Each non-empty
 * entry is either a folder, replaced by the recordings RecordingsInWrittenOrder finds in it, or a
 * single file. Every file must be a regular file that opens for reading. The first entry that
 * fails stops the walk, empties the result and leaves the reason in strProblem.
 */
#include "ReplayFiles.h"
#include "RecordingNames.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Only a regular file is opened: opening a pipe would wait for a writer.
bool CheckFile(const std::string& strFile, std::string& strProblem) {
    std::error_code error;
    // The error_code overload does not throw, so a missing path or a lookup error simply reads as
    // "not a regular file".
    if (!fs::is_regular_file(strFile, error)) {
        strProblem = strFile + " is not a regular file";
        return false;
    }
    std::FILE* pFile = std::fopen(strFile.c_str(), "rb");
    if (pFile == nullptr) {
        strProblem = strFile + " cannot be read";
        return false;
    }
    std::fclose(pFile);
    return true;
}

// Adds the entry's files, or says why it cannot be replayed.
bool AddEntry(const std::string& strEntry, std::vector<std::string>& files,
              std::string& strProblem) {
    std::error_code error;
    if (fs::is_directory(strEntry, error)) {
        // The folder is opened once, only to learn whether it can be listed, so that an unreadable
        // folder is reported with the system's reason instead of as one holding no recordings.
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
            if (!CheckFile(recording.string(), strProblem))
                return false;
            files.push_back(recording.string());
        }
        return true;
    }
    // Reached only when the entry is not a folder, so a missing path gets its own message before
    // the regular-file check.
    if (!fs::exists(strEntry, error)) {
        strProblem = strEntry + " does not exist";
        return false;
    }
    if (!CheckFile(strEntry, strProblem))
        return false;
    files.push_back(strEntry);
    return true;
}

} // namespace

std::vector<std::string> ResolveReplayFiles(const std::string& strValue, std::string& strProblem) {
    std::vector<std::string> files;
    std::size_t nStart = 0;
    // The test is <= so that the text after the last ':' is also taken: "a::b" gives "a", "" and
    // "b", and the empty one is skipped.
    while (nStart <= strValue.size()) {
        std::size_t nEnd = strValue.find(':', nStart);
        if (nEnd == std::string::npos)
            nEnd = strValue.size();
        const std::string strEntry = strValue.substr(nStart, nEnd - nStart);
        if (!strEntry.empty() && !AddEntry(strEntry, files, strProblem))
            return {};
        nStart = nEnd + 1;
    }
    // Reached without any failure, for example with "" or "::", so strProblem is set only here.
    if (files.empty())
        strProblem = "names no recording";
    return files;
}
