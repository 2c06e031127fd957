// The recording file: created new (never replacing a file), written in whole
// runs straight from the ring, closed.
#pragma once

#include <cstddef>
#include <string>

class CRecordFile {
public:
    CRecordFile() = default;
    CRecordFile(const CRecordFile&) = delete;
    CRecordFile& operator=(const CRecordFile&) = delete;
    ~CRecordFile() { Close(); }

    // Creates strPath for writing; fails with EEXIST when it is there already.
    // Returns 0 or the errno of the failure.
    int Create(const std::string& strPath);
    // Writes all nBytes, going on after partial writes. Returns 0 or the errno
    // of the failure; nWritten tells how many bytes reached the file.
    int Write(const void* pData, std::size_t nBytes, std::size_t& nWritten);
    // Cuts the file to nBytes (to drop half a sample after a failed write).
    int Truncate(std::size_t nBytes);
    // Returns 0 or the errno of a failure that the system reports only at close.
    int Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

extern CRecordFile g_fileRecord;
