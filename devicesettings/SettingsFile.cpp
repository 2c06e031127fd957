// The settings file on disk: read whole and parsed before anything uses it,
// written beside and renamed so that a failed write leaves the old file whole.
#include "DeviceSettings.h"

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
    if (!file || !(text << file.rdbuf())) {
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
    namespace fs = std::filesystem;
    // Values a device reported outside their range would make a file that no
    // load takes: said now, while the operator can look.
    const std::string strText = SettingsToText(settings);
    DeviceSettings check;
    if (!ParseSettingsText(strText, check, strError)) {
        strError = "not saved to '" + strPath + "': " + strError;
        return false;
    }
    const std::string strTemporary = strPath + ".part";
    errno = 0;
    {
        std::ofstream file(strTemporary, std::ios::binary | std::ios::trunc);
        file << strText;
        file.close();
        if (!file) {
            strError = "cannot write '" + strPath + "': " + SystemReason(errno);
            std::error_code ignored;
            fs::remove(strTemporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(strTemporary, strPath, error);
    if (error) {
        strError = "cannot write '" + strPath + "': " + error.message();
        fs::remove(strTemporary, error);
        return false;
    }
    return true;
}
