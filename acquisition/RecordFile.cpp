#include "RecordFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

int DropPages(int fd, off_t nOffset, off_t nBytes) {
    return ::posix_fadvise(fd, nOffset, nBytes, POSIX_FADV_DONTNEED);
}

// The file system cannot sync a range of this file (some network and FUSE
// file systems, special files): the file is written plainly then.
bool SyncRangeUnsupported(int nError) {
    return nError == EINVAL || nError == ESPIPE || nError == ENOSYS || nError == EOPNOTSUPP;
}

} // namespace

const RecordFileIo kSystemRecordFileIo = {&::write, &::sync_file_range, &::fdatasync, &DropPages};

CRecordFile::CRecordFile(const RecordFileIo& io) : m_io(io), m_gather(new char[kGatherBytes]) {}

int CRecordFile::CreateNew(const std::string& strPath, int* pfd) {
    *pfd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return *pfd >= 0 ? 0 : errno;
}

int CRecordFile::Create(const std::string& strPath) {
    int fd = -1;
    const int nError = CreateNew(strPath, &fd);
    if (nError == 0)
        Adopt(fd);
    return nError;
}

void CRecordFile::Adopt(int fd) {
    Close();
    m_fd = fd;
    m_nBytesInFile = 0;
    m_nSentToDisk = 0;
    m_bStreaming = true;
    m_nGathered = 0;
}

int CRecordFile::Write(const void* pData, std::size_t nBytes) {
    const char* pBytes = static_cast<const char*>(pData);
    const bool bLargeRun = nBytes >= kGatherBytes / 2;
    if (bLargeRun || m_nGathered + nBytes > kGatherBytes) {
        if (const int nError = Flush(); nError != 0)
            return nError;
    }
    if (bLargeRun)
        return WriteThrough(pBytes, nBytes);
    std::memcpy(m_gather.get() + m_nGathered, pBytes, nBytes);
    m_nGathered += nBytes;
    return 0;
}

int CRecordFile::Flush() {
    const std::size_t nBytes = m_nGathered;
    m_nGathered = 0;
    return nBytes == 0 ? 0 : WriteThrough(m_gather.get(), nBytes);
}

// Goes on after partial writes; a write that fails in the middle of a sample
// is cut back to the sample before it.
int CRecordFile::WriteThrough(const char* pBytes, std::size_t nBytes) {
    std::size_t nWritten = 0;
    int nError = 0;
    while (nWritten < nBytes) {
        const ssize_t n = m_io.pfnWrite(m_fd, pBytes + nWritten, nBytes - nWritten);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            nError = n < 0 ? errno : ENOSPC;
            break;
        }
        nWritten += static_cast<std::size_t>(n);
    }
    m_nBytesInFile += nWritten;
    if (nError != 0 && m_nBytesInFile % 2 != 0 &&
        ::ftruncate(m_fd, static_cast<off_t>(m_nBytesInFile - 1)) == 0)
        --m_nBytesInFile;
    return nError != 0 ? nError : StreamToDisk();
}

// Each whole unit written is sent to the disk at once; the unit before it is
// waited for and dropped from the cache. Waiting one unit behind lets the disk
// work while the next unit is written, so the wait is rarely felt.
int CRecordFile::StreamToDisk() {
    while (m_bStreaming && m_nBytesInFile - m_nSentToDisk >= kStreamBytes) {
        if (const int nError = SyncRange(m_nSentToDisk, SYNC_FILE_RANGE_WRITE); nError != 0)
            return nError;
        if (m_nSentToDisk >= kStreamBytes) {
            const std::size_t nEarlier = m_nSentToDisk - kStreamBytes;
            if (const int nError = SyncRange(nEarlier, SYNC_FILE_RANGE_WAIT_BEFORE |
                                                           SYNC_FILE_RANGE_WRITE |
                                                           SYNC_FILE_RANGE_WAIT_AFTER);
                nError != 0)
                return nError;
            m_io.pfnDropPages(m_fd, static_cast<off_t>(nEarlier),
                              static_cast<off_t>(kStreamBytes));
        }
        m_nSentToDisk += kStreamBytes;
    }
    return 0;
}

// 0, or the errno of a failure the disk reported; where ranges cannot be
// synced the file falls back to plain writes and its flush at close.
int CRecordFile::SyncRange(std::size_t nOffset, unsigned int nFlags) {
    while (m_io.pfnSyncRange(m_fd, static_cast<off_t>(nOffset),
                             static_cast<off_t>(kStreamBytes), nFlags) != 0) {
        if (errno == EINTR)
            continue;
        if (!SyncRangeUnsupported(errno))
            return errno;
        m_bStreaming = false;
        return 0;
    }
    return 0;
}

int CRecordFile::Close() {
    if (m_fd < 0)
        return 0;
    const int nFlushError = Flush();
    int nSyncError = 0;
    while (m_io.pfnDataSync(m_fd) != 0) {
        // A file that cannot be synced (a special file) has nothing to wait for.
        if (errno != EINTR) {
            nSyncError = errno == EINVAL || errno == EROFS ? 0 : errno;
            break;
        }
    }
    m_io.pfnDropPages(m_fd, 0, 0);
    const int nCloseError = ::close(m_fd) == 0 || errno == EINTR ? 0 : errno;
    m_fd = -1;
    return nFlushError != 0 ? nFlushError : nSyncError != 0 ? nSyncError : nCloseError;
}
