// The recording file's system calls as the disk sees them: every call goes to
// the real file, is noted, and fails with a given errno where a test asks.
#pragma once

#include "RecordFile.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

struct SyncCall {
    std::size_t nOffset;
    unsigned int nFlags;
    bool operator==(const SyncCall&) const = default;
};

struct RecordFileSpy {
    // Failures: 0 for none.
    int nWriteError = 0;
    std::size_t nWriteErrorAfter = 0; // bytes that reach the file before it
    int nSyncRangeError = 0;
    int nDataSyncError = 0;

    std::size_t nWritten = 0;
    std::vector<SyncCall> syncs;
    std::vector<std::size_t> drops; // offsets; a whole-file drop is noted as SIZE_MAX
    // The order in which syncs and drops came: 's' or 'd'.
    std::vector<char> order;
    int nDataSyncs = 0;
};

inline RecordFileSpy* g_pSpy = nullptr;

inline ssize_t SpyWrite(int fd, const void* pData, std::size_t nBytes) {
    if (g_pSpy->nWriteError != 0) {
        const std::size_t nLeft = g_pSpy->nWriteErrorAfter - g_pSpy->nWritten;
        if (nLeft == 0) {
            errno = g_pSpy->nWriteError;
            return -1;
        }
        nBytes = std::min(nBytes, nLeft);
    }
    const ssize_t n = ::write(fd, pData, nBytes);
    if (n > 0)
        g_pSpy->nWritten += static_cast<std::size_t>(n);
    return n;
}

inline int SpySyncRange(int fd, off_t nOffset, off_t nBytes, unsigned int nFlags) {
    g_pSpy->syncs.push_back({static_cast<std::size_t>(nOffset), nFlags});
    g_pSpy->order.push_back('s');
    if (g_pSpy->nSyncRangeError != 0) {
        errno = g_pSpy->nSyncRangeError;
        return -1;
    }
    return ::sync_file_range(fd, nOffset, nBytes, nFlags);
}

inline int SpyDataSync(int fd) {
    ++g_pSpy->nDataSyncs;
    if (g_pSpy->nDataSyncError != 0) {
        errno = g_pSpy->nDataSyncError;
        return -1;
    }
    return ::fdatasync(fd);
}

inline int SpyDropPages(int fd, off_t nOffset, off_t nBytes) {
    g_pSpy->drops.push_back(nBytes == 0 ? SIZE_MAX : static_cast<std::size_t>(nOffset));
    g_pSpy->order.push_back('d');
    return kSystemRecordFileIo.pfnDropPages(fd, nOffset, nBytes);
}

inline const RecordFileIo kSpyRecordFileIo = {&SpyWrite, &SpySyncRange, &SpyDataSync,
                                              &SpyDropPages};
