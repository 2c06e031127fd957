/*
 * Gathers text in a string and writes it to a file descriptor. On a terminal it writes at each
 * newline; otherwise it writes once 64 KiB has gathered, and at sync and destruction. The first
 * failed write keeps its errno. From then on, pending text is dropped and every put reports
 * failure, so the ostream goes bad and OutputFailureReason can give the system's reason.
 */
#include "OutputBuffer.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t kDrainBytes = 65536;

} // namespace

// isatty is asked once, so line-by-line writing is fixed for the buffer's life.
COutputBuffer::COutputBuffer(int fd) : m_fd(fd), m_bByLines(isatty(fd) == 1) {}

COutputBuffer::~COutputBuffer() {
    Drain();
}

bool COutputBuffer::Drain() {
    std::size_t nDone = 0;
    while (nDone < m_strPending.size() && m_nErrno == 0) {
        // write may take only part, so the loop resumes at nDone; EINTR is retried, while any
        // other error stops the loop.
        const ssize_t n = write(m_fd, m_strPending.data() + nDone, m_strPending.size() - nDone);
        if (n >= 0)
            nDone += static_cast<std::size_t>(n);
        else if (errno != EINTR)
            m_nErrno = errno;
    }
    // After a failure the rest has nowhere to go: dropped, and the failure stays.
    m_strPending.clear();
    return m_nErrno == 0;
}

bool COutputBuffer::Pass(bool bNewLine) {
    if (m_nErrno != 0) {
        m_strPending.clear();
        return false;
    }
    // Nothing is written while it is not yet due, and that still counts as success.
    return (bNewLine && m_bByLines) || m_strPending.size() >= kDrainBytes ? Drain() : true;
}

COutputBuffer::int_type COutputBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return Drain() ? traits_type::not_eof(c) : traits_type::eof();
    m_strPending += traits_type::to_char_type(c);
    return Pass(traits_type::to_char_type(c) == '\n') ? c : traits_type::eof();
}

std::streamsize COutputBuffer::xsputn(const char* p, std::streamsize n) {
    m_strPending.append(p, static_cast<std::size_t>(n));
    return Pass(std::memchr(p, '\n', static_cast<std::size_t>(n)) != nullptr) ? n : 0;
}

int COutputBuffer::sync() {
    return Drain() ? 0 : -1;
}

std::string OutputFailureReason(const std::ostream& out) {
    const auto* pBuffer = dynamic_cast<const COutputBuffer*>(out.rdbuf());
    if (pBuffer != nullptr && pBuffer->FailedErrno() != 0)
        return std::strerror(pBuffer->FailedErrno());
    return "the output refused it";
}
