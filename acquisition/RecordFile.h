// The recording file: created new (never replacing a file), written in whole
// samples, closed. Small writes (image-by-image lines) are gathered and reach
// the file together at the next Flush, so that a line costs a copy rather than
// a system call; large runs go straight from the ring.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class CRecordFile {
public:
    CRecordFile();
    CRecordFile(const CRecordFile&) = delete;
    CRecordFile& operator=(const CRecordFile&) = delete;
    ~CRecordFile() { Close(); }

    // Creates strPath for writing; fails with EEXIST when it is there already.
    // Returns 0 or the errno of the failure.
    int Create(const std::string& strPath);
    // Appends nBytes (an even count). Returns 0 or the errno of a failure;
    // after a failure the file ends on its last whole sample and what was
    // gathered but not written is dropped.
    int Write(const void* pData, std::size_t nBytes);
    // Writes what was gathered. Returns 0 or the errno of a failure, as Write.
    int Flush();
    // Flushes and closes. Returns 0 or the errno of the first failure, also
    // one that the system reports only at close.
    int Close();
    bool IsOpen() const { return m_fd >= 0; }

    static constexpr std::size_t kGatherBytes = 256 * 1024;

private:
    int WriteThrough(const char* pBytes, std::size_t nBytes);

    int m_fd = -1;
    std::size_t m_nBytesInFile = 0;
    std::unique_ptr<char[]> m_gather; // made once, never on the fetch path
    std::size_t m_nGathered = 0;
};

extern CRecordFile g_fileRecord;
