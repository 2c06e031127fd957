#include "RecordFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

CRecordFile g_fileRecord;

int CRecordFile::Create(const std::string& strPath) {
    Close();
    m_fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return m_fd >= 0 ? 0 : errno;
}

int CRecordFile::Write(const void* pData, std::size_t nBytes, std::size_t& nWritten) {
    nWritten = 0;
    const char* pBytes = static_cast<const char*>(pData);
    while (nWritten < nBytes) {
        const ssize_t n = ::write(m_fd, pBytes + nWritten, nBytes - nWritten);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        nWritten += static_cast<std::size_t>(n);
    }
    return 0;
}

int CRecordFile::Truncate(std::size_t nBytes) {
    return ::ftruncate(m_fd, static_cast<off_t>(nBytes)) == 0 ? 0 : errno;
}

int CRecordFile::Close() {
    if (m_fd < 0)
        return 0;
    const int nResult = ::close(m_fd) == 0 ? 0 : errno;
    m_fd = -1;
    return nResult == EINTR ? 0 : nResult;
}
