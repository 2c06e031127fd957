// Standard output as the commands write it: buffered (by lines on a terminal),
// with the first failed write's reason kept, so that a report that never
// reached its reader (a full disk, /dev/full) is a failure with the system's
// reason.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

class COutputBuffer : public std::streambuf {
public:
    explicit COutputBuffer(int fd);
    ~COutputBuffer() override;
    COutputBuffer(const COutputBuffer&) = delete;
    COutputBuffer& operator=(const COutputBuffer&) = delete;

    // errno of the first write that failed; 0 while every one went through.
    int FailedErrno() const { return m_nErrno; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* p, std::streamsize n) override;
    int sync() override;

private:
    // Writes what is pending once it is due; false after a failure.
    bool Pass(bool bNewLine);
    bool Drain();

    int m_fd;
    bool m_bByLines; // a terminal: each line as it ends
    int m_nErrno = 0;
    std::string m_strPending;
};

// Why out refused what was written to it: the system's reason when it writes
// through a COutputBuffer.
std::string OutputFailureReason(const std::ostream& out);
