/*
 * Replaces a file's contents all at once: FindTarget settles which real file is written and with
 * what permissions, CreateTemporary makes a fresh name beside it, Write fills, flushes and closes
 * that file, and Commit renames it over the target and flushes the folder through the WholeFileIo
 * calls. Between a successful Write and its Commit a CWholeFile holds one temporary name, which
 * the destructor or a later Write removes.
 */
#include "WholeFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Only a name that already exists uses up a try; any other error stops CreateTemporary at once.
constexpr int kNameTries = 100;

std::string SystemReason(int nErrno) {
    return std::strerror(nErrno);
}

// Why an existing target that is no regular file is refused.
std::string NotAFile(mode_t mode) {
    if (S_ISDIR(mode))
        return "it is a folder, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a regular file";
    if (S_ISFIFO(mode))
        return "it is a FIFO, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

struct Target {
    std::string strPath; // links followed
    mode_t mode = 0666;  // an existing file's permissions; the umask takes a new one's
    bool bExisting = false;
};

bool FindTarget(const std::string& strPath, Target& target, std::string& strReason) {
    struct stat st {};
    if (stat(strPath.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            strReason = NotAFile(st.st_mode);
            return false;
        }
        // A file its owner made read-only stays as it is.
        if (access(strPath.c_str(), W_OK) != 0) {
            strReason = SystemReason(errno);
            return false;
        }
        // The real path puts the temporary file in the linked file's folder, so the rename
        // replaces that file and not the link.
        char szReal[PATH_MAX];
        if (realpath(strPath.c_str(), szReal) == nullptr) {
            strReason = SystemReason(errno);
            return false;
        }
        // Only the permission bits, set-id and sticky bits included, are kept for fchmod.
        target = {szReal, static_cast<mode_t>(st.st_mode & 07777), true};
        return true;
    }
    if (errno != ENOENT) {
        strReason = SystemReason(errno);
        return false;
    }
    // stat said ENOENT yet lstat finds the name: a link whose file is missing.
    if (lstat(strPath.c_str(), &st) == 0) {
        strReason = "it is a link to a file that does not exist";
        return false;
    }
    if (strPath.empty() || strPath.back() == '/') {
        strReason = "it names a folder, not a file";
        return false;
    }
    target = {strPath, 0666, false};
    return true;
}

// "a/b/name" as "a/b/" and "name"; a bare name's folder is "".
std::pair<std::string, std::string> FolderAndName(const std::string& strPath) {
    // The folder keeps its slash so that SyncFolder can append "." to it: "/name" gives "/" and
    // "name".
    const std::size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos)
        return {std::string(), strPath};
    return {strPath.substr(0, nSlash + 1), strPath.substr(nSlash + 1)};
}

// ".NAME.k3Xz9Q.part" beside the target, created with O_EXCL: never a file
// that was there, whatever its name.
int CreateTemporary(const std::string& strTarget, mode_t mode, std::string& strTemporary,
                    std::string& strReason) {
    static const char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto [strFolder, strName] = FolderAndName(strTarget);
    std::random_device seed;
    std::mt19937 random(seed());
    // sizeof counts the terminating NUL, so the 62 letters are indices 0 to 61.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof(kLetters) - 2);
    for (int i = 0; i < kNameTries; ++i) {
        std::string strUnique(6, ' ');
        for (char& c : strUnique)
            c = kLetters[letter(random)];
        strTemporary = strFolder + "." + strName + "." + strUnique + ".part";
        // O_CREAT with O_EXCL fails on any existing name, a link included, so nothing already
        // there is written through; the umask cuts mode here, and Write restores an existing
        // file's bits with fchmod.
        const int fd = open(strTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            strReason = SystemReason(errno);
            return -1;
        }
    }
    strReason = "no free name for a temporary file beside it";
    return -1;
}

bool WriteAll(int fd, std::string_view bytes, std::string& strReason) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            strReason = SystemReason(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Flushes the folder's entries, among them a name just given. A file system
// that keeps no folder on a disk of its own says EINVAL; a folder the user may
// write into but not list cannot be opened: both are as safe as they get.
bool SyncFolder(const std::string& strFolder, const WholeFileIo& io, std::string& strReason) {
    // A bare name's folder "" opens ".", and "a/b/" opens "a/b/.".
    const int fd = open((strFolder + ".").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Open failing with EACCES, or sync failing with EINVAL, counts as synced; otherwise errno
    // comes from whichever call failed.
    const bool bSynced = fd < 0 ? errno == EACCES : io.pfnSync(fd) == 0 || errno == EINVAL;
    if (!bSynced)
        strReason = "the file's name did not reach the disk: " + SystemReason(errno);
    if (fd >= 0)
        close(fd);
    return bSynced;
}

} // namespace

const WholeFileIo kSystemWholeFileIo = {&::fdatasync, &::rename, &::fsync};

CWholeFile::CWholeFile(CWholeFile&& other) noexcept
    : m_io(other.m_io), m_strTarget(std::move(other.m_strTarget)),
      m_strTemporary(std::exchange(other.m_strTemporary, std::string())) {}

CWholeFile::~CWholeFile() {
    if (!m_strTemporary.empty())
        unlink(m_strTemporary.c_str());
}

bool CWholeFile::Write(const std::string& strPath, std::string_view bytes, std::string& strReason) {
    // A second Write drops the first one's uncommitted file.
    if (!m_strTemporary.empty()) {
        unlink(m_strTemporary.c_str());
        m_strTemporary.clear();
    }
    Target target;
    if (!FindTarget(strPath, target, strReason))
        return false;
    std::string strTemporary;
    const int fd = CreateTemporary(target.strPath, target.mode, strTemporary, strReason);
    if (fd < 0)
        return false;
    // bWritten keeps the first failure: later steps are skipped once it is false, and strReason
    // holds that failure's text.
    bool bWritten = true;
    // The existing file's permissions, which the umask may have cut.
    if (target.bExisting && fchmod(fd, target.mode) != 0) {
        strReason = SystemReason(errno);
        bWritten = false;
    }
    bWritten = bWritten && WriteAll(fd, bytes, strReason);
    if (bWritten && m_io.pfnDataSync(fd) != 0) {
        strReason = SystemReason(errno);
        bWritten = false;
    }
    // close runs whatever failed before, so the descriptor is not leaked; its error counts only
    // when nothing failed earlier.
    if (close(fd) != 0 && bWritten) {
        strReason = SystemReason(errno);
        bWritten = false;
    }
    if (!bWritten) {
        // m_strTemporary stays empty, so a Commit after a failed Write says nothing was written.
        unlink(strTemporary.c_str());
        return false;
    }
    m_strTarget = target.strPath;
    m_strTemporary = strTemporary;
    return true;
}

bool CWholeFile::Commit(std::string& strReason) {
    if (m_strTemporary.empty()) {
        strReason = "nothing was written";
        return false;
    }
    if (m_io.pfnRename(m_strTemporary.c_str(), m_strTarget.c_str()) != 0) {
        strReason = SystemReason(errno);
        unlink(m_strTemporary.c_str());
        m_strTemporary.clear();
        return false;
    }
    // The temporary name is gone after the rename, so it is cleared before the folder sync; a
    // failed sync returns false with the new file already under the target's name.
    m_strTemporary.clear();
    return SyncFolder(FolderAndName(m_strTarget).first, m_io, strReason);
}

bool WriteWholeFile(const std::string& strPath, std::string_view bytes, std::string& strReason,
                    const WholeFileIo& io) {
    CWholeFile file(io);
    // Commit runs only after Write succeeded.
    return file.Write(strPath, bytes, strReason) && file.Commit(strReason);
}
