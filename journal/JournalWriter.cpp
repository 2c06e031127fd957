/*
 * Appends events to a journal file, a JSON object a line, with every member behind one mutex so
 * that lines from different threads never interleave. Open creates a new file, Add or AddAt write
 * a line, and Close flushes its data; a failed write closes the journal, so later adds fail with
 * EBADF.
 */
#include "JournalWriter.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

void SetErrno(int* pnErrno, int nErrno) {
    if (pnErrno != nullptr)
        *pnErrno = nErrno;
}

// All of it, a write interrupted by a signal going on where it stopped.
bool WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t nDone = ::write(fd, p, n);
        if (nDone < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += nDone;
        n -= static_cast<std::size_t>(nDone);
    }
    return true;
}

} // namespace

std::string JournalTime(std::chrono::system_clock::time_point t) {
    // Flooring to milliseconds, then to seconds, keeps the fraction within 0 to 999 even before
    // 1970: 1.2345 s after the epoch gives "1970-01-01T00:00:01.234Z".
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(t);
    const auto seconds = std::chrono::floor<std::chrono::seconds>(ms);
    const std::time_t tt = std::chrono::system_clock::to_time_t(seconds);
    std::tm utc{};
    // gmtime_r gives UTC, whatever the local zone.
    gmtime_r(&tt, &utc);
    char sz[96];
    std::snprintf(sz, sizeof(sz), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>((ms - seconds).count()));
    return sz;
}

CJournalWriter::~CJournalWriter() {
    Close();
}

bool CJournalWriter::Open(const std::string& strPath, int* pnErrno) {
    const std::lock_guard lock(m_mutex);
    // A journal still open is closed and flushed first; its errors are not reported.
    CloseLocked(nullptr);
    const int fd =
        ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetErrno(pnErrno, errno);
        return false;
    }
    m_fd = fd;
    m_strPath = strPath;
    return true;
}

bool CJournalWriter::IsOpen() const {
    const std::lock_guard lock(m_mutex);
    return m_fd >= 0;
}

std::string CJournalWriter::Path() const {
    const std::lock_guard lock(m_mutex);
    return m_strPath;
}

bool CJournalWriter::Add(uint64_t nLine, std::string_view strKind, const JsonValue& fields,
                         int* pnErrno) {
    // The time is taken under the lock, so that the times go up line by line.
    const std::lock_guard lock(m_mutex);
    return AddLocked(m_pfnNow(), nLine, strKind, fields, pnErrno);
}

bool CJournalWriter::AddAt(std::chrono::system_clock::time_point time, uint64_t nLine,
                           std::string_view strKind, const JsonValue& fields, int* pnErrno) {
    const std::lock_guard lock(m_mutex);
    return AddLocked(time, nLine, strKind, fields, pnErrno);
}

bool CJournalWriter::AddLocked(std::chrono::system_clock::time_point time, uint64_t nLine,
                               std::string_view strKind, const JsonValue& fields, int* pnErrno) {
    if (m_fd < 0) {
        SetErrno(pnErrno, EBADF);
        return false;
    }
    JsonValue event = JsonValue::Object();
    event.Add("time", JournalTime(time));
    event.Add("line", nLine);
    event.Add("event", std::string(strKind));
    std::string strText = event.Serialize();
    strText.pop_back(); // the closing brace: the fields go on inside
    // The fields follow time, line and event in their own order, each key JSON-quoted; fields that
    // are not an object add nothing.
    if (fields.IsObject())
        for (const JsonMember& member : fields.Members()) {
            strText += ',';
            strText += JsonQuote(member.strKey);
            strText += ':';
            member.value.SerializeTo(strText);
        }
    strText += "}\n";
    if (WriteAll(m_fd, strText.data(), strText.size()))
        return true;
    // errno is saved first, since closing may change it.
    const int nErrno = errno;
    // Closing after a failed write means no later line can follow a missing or partial one.
    CloseLocked(nullptr);
    SetErrno(pnErrno, nErrno);
    return false;
}

bool CJournalWriter::Close(int* pnErrno) {
    const std::lock_guard lock(m_mutex);
    return CloseLocked(pnErrno);
}

bool CJournalWriter::CloseLocked(int* pnErrno) {
    if (m_fd < 0)
        return true;
    // fdatasync, then close; the errno of the first failure is the one reported.
    bool bDone = ::fdatasync(m_fd) == 0;
    int nErrno = bDone ? 0 : errno;
    if (::close(m_fd) != 0 && bDone) {
        bDone = false;
        nErrno = errno;
    }
    // m_fd is reset even when close failed, so the descriptor is never closed twice.
    m_fd = -1;
    if (!bDone)
        SetErrno(pnErrno, nErrno);
    return bDone;
}
