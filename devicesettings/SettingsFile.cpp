// The settings file on disk: read whole and parsed before anything uses it,
// written whole or not at all.
#include "DeviceSettings.h"
#include "WholeFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A settings file is a few hundred bytes; anything this large is something else.
constexpr std::uintmax_t kMaxFileBytes = 65536;

std::string SystemReason(int nErrno) {
    return nErrno != 0 ? std::strerror(nErrno) : "unknown error";
}

} // namespace

bool LoadSettingsFile(const std::string& strPath, DeviceSettings& settings, std::string& strError) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(strPath, error);
    if (!fs::exists(status)) {
        strError = "'" + strPath + "' does not exist";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        strError = "'" + strPath + "' is not a file";
        return false;
    }
    if (fs::file_size(strPath, error) > kMaxFileBytes && !error) {
        strError = "'" + strPath + "' is larger than " + std::to_string(kMaxFileBytes) +
                   " bytes: not a settings file";
        return false;
    }
    errno = 0;
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream text;
    // Copying an empty file's buffer inserts nothing, which the stream calls a failure.
    if (!file || (file.peek() != std::ifstream::traits_type::eof() && !(text << file.rdbuf())) ||
        file.bad()) {
        strError = "cannot read '" + strPath + "': " + SystemReason(errno);
        return false;
    }
    std::string strParseError;
    if (!ParseSettingsText(text.str(), settings, strParseError)) {
        strError = "'" + strPath + "' is refused: " + strParseError;
        return false;
    }
    return true;
}

bool SaveSettingsFile(const std::string& strPath, const DeviceSettings& settings,
                      std::string& strError) {
    // Values a device reported outside their range would make a file that no
    // load takes: said now, while the operator can look.
    const std::string strText = SettingsToText(settings);
    DeviceSettings check;
    if (!ParseSettingsText(strText, check, strError)) {
        strError = "not saved to '" + strPath + "': " + strError;
        return false;
    }
    std::string strReason;
    if (!WriteWholeFile(strPath, strText, strReason)) {
        strError = "cannot write '" + strPath + "': " + strReason;
        return false;
    }
    return true;
}
