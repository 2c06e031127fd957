// The recording file: created new (never replacing a file), written in whole
// samples, closed. Small writes (image-by-image lines) are gathered and reach
// the file together at the next Flush, so that a line costs a copy rather than
// a system call; large runs go straight from the ring.
//
// The file streams to the disk as it grows: every few MiB written are sent on
// to the disk, and once the range before them is there its pages leave the
// page cache. A recording then holds a few MiB of cache instead of gigabytes
// of written data waiting in memory, which cost a page fault each and are lost
// when the power goes. A closed file is on the disk.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <sys/types.h>

// The system calls the file's data go through; tests replace them to make the
// disk fail or to see what reaches it.
struct RecordFileIo {
    ssize_t (*pfnWrite)(int fd, const void* pData, std::size_t nBytes);
    int (*pfnSyncRange)(int fd, off_t nOffset, off_t nBytes, unsigned int nFlags);
    int (*pfnDataSync)(int fd);
    int (*pfnDropPages)(int fd, off_t nOffset, off_t nBytes); // an errno, as posix_fadvise
};

extern const RecordFileIo kSystemRecordFileIo;

class CRecordFile {
public:
    explicit CRecordFile(const RecordFileIo& io = kSystemRecordFileIo);
    CRecordFile(const CRecordFile&) = delete;
    CRecordFile& operator=(const CRecordFile&) = delete;
    ~CRecordFile() { Close(); }

    // Makes strPath, new, for writing: its descriptor in *pfd. Fails with
    // EEXIST when it is there already. Returns 0 or the errno of the failure.
    static int CreateNew(const std::string& strPath, int* pfd);
    // Creates strPath (as CreateNew) and takes it as this file.
    int Create(const std::string& strPath);
    // Takes fd, open for writing at its start, as this file.
    void Adopt(int fd);
    // Appends nBytes (an even count). Returns 0 or the errno of a failure;
    // after a failure the file ends on its last whole sample and what was
    // gathered but not written is dropped.
    int Write(const void* pData, std::size_t nBytes);
    // Writes what was gathered. Returns 0 or the errno of a failure, as Write.
    int Flush();
    // Flushes, waits until the file is on the disk, and closes. Returns 0 or
    // the errno of the first failure, also one that the disk reports only then.
    int Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The bytes written to the file (gathered ones not yet), also after Close.
    std::size_t BytesInFile() const { return m_nBytesInFile; }

    void SetIo(const RecordFileIo& io) { m_io = io; }

    static constexpr std::size_t kGatherBytes = 256 * 1024;
    // The unit in which written data are sent to the disk and leave the cache.
    static constexpr std::size_t kStreamBytes = 4 * 1024 * 1024;

private:
    int WriteThrough(const char* pBytes, std::size_t nBytes);
    int StreamToDisk();
    int SyncRange(std::size_t nOffset, unsigned int nFlags);

    RecordFileIo m_io;
    int m_fd = -1;
    std::size_t m_nBytesInFile = 0;
    std::size_t m_nSentToDisk = 0; // write-back started up to here, in whole units
    bool m_bStreaming = true;      // false where the file system cannot sync a range
    std::unique_ptr<char[]> m_gather; // made once, never on the fetch path
    std::size_t m_nGathered = 0;
};
