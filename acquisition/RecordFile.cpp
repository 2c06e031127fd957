#include "RecordFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

CRecordFile g_fileRecord;

CRecordFile::CRecordFile() : m_gather(new char[kGatherBytes]) {}

int CRecordFile::Create(const std::string& strPath) {
    Close();
    m_fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    m_nBytesInFile = 0;
    m_nGathered = 0;
    return m_fd >= 0 ? 0 : errno;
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
        const ssize_t n = ::write(m_fd, pBytes + nWritten, nBytes - nWritten);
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
    return nError;
}

int CRecordFile::Close() {
    if (m_fd < 0)
        return 0;
    const int nFlushError = Flush();
    const int nCloseError = ::close(m_fd) == 0 || errno == EINTR ? 0 : errno;
    m_fd = -1;
    return nFlushError != 0 ? nFlushError : nCloseError;
}
