/*
 * Reads journal lines and sorts each into blank, event, damaged or cut short, in two ways that
 * share ClassifyLine and ParseEvent: ParseJournal splits text already in memory, while
 * CJournalReader pulls the file through a 64 KiB buffer a line at a time and ReadJournal collects
 * what it returns. The reader keeps the byte offset and the count of lines read so far, so Seek
 * can resume at a line start that Offset and FileLine reported. Open must come before Next.
 */
#include "JournalReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kReadBytes = 64 << 10;

enum class LineKind { Blank, Event, Damaged, CutShort };

// The event a line holds, or the reason it holds none.
bool ParseEvent(std::string_view line, JournalEvent& event, std::string& strWhy) {
    std::string strError;
    // A line must be an object with a text "time", an unsigned "line" and a non-empty text
    // "event"; every other member goes to fields in its order.
    std::optional<JsonValue> value = ParseJson(line, &strError);
    if (!value) {
        strWhy = "not JSON (" + strError + ")";
        return false;
    }
    if (!value->IsObject()) {
        strWhy = "not a JSON object";
        return false;
    }
    const JsonValue* pTime = value->Find("time");
    const JsonValue* pLine = value->Find("line");
    const JsonValue* pKind = value->Find("event");
    if (pTime == nullptr || pTime->GetType() != JsonValue::Type::String) {
        strWhy = "no \"time\" text";
        return false;
    }
    const std::optional<uint64_t> nLine = pLine != nullptr ? pLine->AsUnsigned() : std::nullopt;
    if (!nLine) {
        strWhy = "no \"line\" count";
        return false;
    }
    if (pKind == nullptr || pKind->GetType() != JsonValue::Type::String || pKind->Text().empty()) {
        strWhy = "no \"event\" kind";
        return false;
    }
    event.strTime = pTime->Text();
    event.nLine = *nLine;
    event.strKind = pKind->Text();
    event.fields = JsonValue::Object();
    for (const JsonMember& member : value->Members())
        if (member.strKey != "time" && member.strKey != "line" && member.strKey != "event")
            event.fields.Add(member.strKey, member.value);
    return true;
}

// One line of a journal, its line end taken off. bLast: no line end followed
// it, the file ending there; bTooLong: it was longer than a line may be (only
// its start is given).
LineKind ClassifyLine(std::string_view line, std::size_t nFileLine, bool bLast, bool bTooLong,
                      JournalEvent& event, std::string& strDamaged) {
    // A CR before the LF is dropped, so a journal with CRLF line ends reads the same.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // A too-long line is never blank, even when its kept start is all spaces.
    if (line.find_first_not_of(" \t") == std::string_view::npos && !bTooLong)
        return LineKind::Blank;
    std::string strWhy;
    if (bTooLong)
        strWhy = "longer than " + std::to_string(JOURNAL_MAX_LINE_BYTES) + " bytes";
    else if (ParseEvent(line, event, strWhy)) {
        event.nFileLine = nFileLine;
        return LineKind::Event;
    }
    // Cut before its line end: what a crash in the middle of a write leaves.
    if (bLast && !bTooLong)
        return LineKind::CutShort;
    strDamaged = "line " + std::to_string(nFileLine) + ": " + strWhy;
    return LineKind::Damaged;
}

} // namespace

JournalContents ParseJournal(std::string_view text) {
    JournalContents contents;
    std::size_t nFileLine = 0;
    while (!text.empty()) {
        // Blank lines are counted too, so the numbers match the file's lines from 1.
        ++nFileLine;
        const std::size_t nEnd = text.find('\n');
        const bool bLast = nEnd == std::string_view::npos;
        const std::string_view line = text.substr(0, nEnd);
        // A text ending in '\n' leaves nothing after it, so no empty last line is seen.
        text.remove_prefix(bLast ? text.size() : nEnd + 1);
        JournalEvent event;
        std::string strDamaged;
        switch (ClassifyLine(line, nFileLine, bLast, line.size() > JOURNAL_MAX_LINE_BYTES, event,
                             strDamaged)) {
        case LineKind::Blank:
            break;
        case LineKind::Event:
            contents.events.push_back(std::move(event));
            break;
        case LineKind::Damaged:
            contents.damaged.push_back(std::move(strDamaged));
            break;
        case LineKind::CutShort:
            contents.bCutShort = true;
            break;
        }
    }
    return contents;
}

bool ReadJournal(const std::filesystem::path& path, JournalContents& contents,
                 std::string& strError) {
    std::error_code error;
    const std::uintmax_t nBytes = std::filesystem::file_size(path, error);
    if (error) {
        strError = "cannot read journal " + path.string() + ": " + error.message();
        return false;
    }
    // The size is checked before opening; a failure here or in Open leaves contents as the caller
    // had it.
    if (nBytes > JOURNAL_MAX_BYTES) {
        strError = "journal " + path.string() + " is larger than 1 GiB: not read";
        return false;
    }
    CJournalReader reader;
    if (!reader.Open(path, strError))
        return false;
    contents = {};
    JournalEvent event;
    std::string strDamaged;
    for (;;) {
        switch (reader.Next(event, strDamaged)) {
        case CJournalReader::Line::Event:
            contents.events.push_back(std::move(event));
            break;
        case CJournalReader::Line::Damaged:
            contents.damaged.push_back(std::move(strDamaged));
            break;
        case CJournalReader::Line::CutShort:
            contents.bCutShort = true;
            break;
        case CJournalReader::Line::End:
            strError = reader.Error();
            // A read error ends the loop too: false then, with the events read so far kept in
            // contents.
            return strError.empty();
        }
    }
}

CJournalReader::~CJournalReader() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CJournalReader::Open(const std::filesystem::path& path, std::string& strError) {
    if (m_fd >= 0)
        ::close(m_fd);
    m_path = path;
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        strError = "cannot read journal " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    m_buffer.resize(kReadBytes);
    return Seek(0, 0, strError);
}

bool CJournalReader::Seek(uint64_t nOffset, std::size_t nFileLine, std::string& strError) {
    if (::lseek(m_fd, static_cast<off_t>(nOffset), SEEK_SET) < 0) {
        strError = "cannot read journal " + m_path.string() + ": " + std::strerror(errno);
        return false;
    }
    m_nOffset = nOffset;
    m_nFileLine = nFileLine;
    // The buffered bytes belong to the old position and are dropped.
    m_nBufferStart = m_nBufferEnd = 0;
    m_strError.clear();
    return true;
}

bool CJournalReader::Fill() {
    for (;;) {
        // Reads from the descriptor's current position, so bytes appended since an earlier end are
        // found on a later call.
        const ssize_t nGot = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (nGot < 0 && errno == EINTR)
            continue;
        if (nGot < 0)
            m_strError = "cannot read journal " + m_path.string() + ": " + std::strerror(errno);
        m_nBufferStart = 0;
        // End of file and a failed read both leave the buffer empty and return false; only the
        // failure sets m_strError.
        m_nBufferEnd = nGot > 0 ? static_cast<std::size_t>(nGot) : 0;
        return nGot > 0;
    }
}

// Up to JOURNAL_MAX_LINE_BYTES + 1 bytes of the line are kept: enough to know
// it is too long without holding it.
bool CJournalReader::ReadLine(bool& bEnded, bool& bTooLong) {
    m_strLine.clear();
    bEnded = false;
    bTooLong = false;
    bool bAny = false;
    for (;;) {
        if (m_nBufferStart == m_nBufferEnd && !Fill()) {
            bEnded = true;
            // bAny tells an end met with nothing read (false) from a last line without its line
            // end (true, with bEnded set).
            return bAny;
        }
        const char* pStart = m_buffer.data() + m_nBufferStart;
        const std::size_t nHave = m_nBufferEnd - m_nBufferStart;
        const auto* pEnd = static_cast<const char*>(std::memchr(pStart, '\n', nHave));
        const std::size_t nTake = pEnd != nullptr ? static_cast<std::size_t>(pEnd - pStart) : nHave;
        // m_strLine never exceeds the limit plus one byte, so nRoom is never negative; with a
        // limit of 10, a 25-byte line keeps 11 bytes, sets bTooLong and moves the offset by 26,
        // its line end included.
        const std::size_t nRoom = JOURNAL_MAX_LINE_BYTES + 1 - m_strLine.size();
        m_strLine.append(pStart, std::min(nTake, nRoom));
        bTooLong = m_strLine.size() > JOURNAL_MAX_LINE_BYTES;
        bAny = true;
        const std::size_t nUsed = nTake + (pEnd != nullptr ? 1 : 0);
        m_nBufferStart += nUsed;
        // The offset moves past every byte consumed, kept or not, so after a line end Offset()
        // points at the next line's first byte.
        m_nOffset += nUsed;
        if (pEnd != nullptr)
            return true;
    }
}

CJournalReader::Line CJournalReader::Next(JournalEvent& event, std::string& strDamaged) {
    for (;;) {
        bool bEnded = false;
        bool bTooLong = false;
        // A read error met mid-line ends reading even when some bytes were taken.
        if (!ReadLine(bEnded, bTooLong) || !m_strError.empty())
            return Line::End;
        ++m_nFileLine;
        switch (ClassifyLine(m_strLine, m_nFileLine, bEnded, bTooLong, event, strDamaged)) {
        case LineKind::Blank:
            break;
        case LineKind::Event:
            return Line::Event;
        case LineKind::Damaged:
            return Line::Damaged;
        case LineKind::CutShort:
            return Line::CutShort;
        }
    }
}
