#include "RecordFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

bool PrepareRecordingFolder(const fs::path& folder, std::string& strError) {
    std::error_code error;
    if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
        strError = folder.string() + " is not a folder";
        return false;
    }
    fs::create_directories(folder, error);
    if (error) {
        strError = "cannot create folder " + folder.string() + ": " + error.message();
        return false;
    }
    // Permissions, read-only file systems and quotas all show in a real file
    // made and removed again; its name is never a recording's.
    const fs::path probe = folder / (".vazi-cli-write-check-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        strError = "cannot write into " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}
