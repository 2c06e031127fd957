// Reads a journal back: its events in the order written. A damaged line is
// named and passed over, the whole ones around it kept; a last line without
// its line end that does not parse is what a crash while it was written
// leaves, and is told apart from damage.
#pragma once

#include "JournalEvent.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct JournalContents {
    std::vector<JournalEvent> events;
    // One text a damaged line: "line 7: not a JSON object (',' or '}'
    // expected at byte 12)", "line 9: no \"line\" count".
    std::vector<std::string> damaged;
    // The last line was cut short: the program ended while writing it.
    bool bCutShort = false;
};

// The events of a journal's text.
JournalContents ParseJournal(std::string_view text);

// Reads the journal file; false with a one-line reason when it cannot be
// read (missing, unreadable, larger than the reader takes).
bool ReadJournal(const std::filesystem::path& path, JournalContents& contents,
                 std::string& strError);

// The most ReadJournal takes: a journal of days of debug text stays far below.
inline constexpr std::uintmax_t JOURNAL_MAX_BYTES = 1ull << 30;
// The longest line an event may take; a longer one is damaged.
inline constexpr std::size_t JOURNAL_MAX_LINE_BYTES = 1 << 20;

// A journal file read a line at a time, from its start or from any line
// start met before, so that a journal of any size costs the memory of one
// line. The file may grow while it is read: what is there is read.
class CJournalReader {
public:
    enum class Line { Event, Damaged, CutShort, End };

    CJournalReader() = default;
    CJournalReader(const CJournalReader&) = delete;
    CJournalReader& operator=(const CJournalReader&) = delete;
    ~CJournalReader();

    // False with a one-line reason when the file cannot be opened.
    bool Open(const std::filesystem::path& path, std::string& strError);

    // The next line that is not blank: an event, a damaged line (strDamaged
    // as JournalContents names it), the last line cut short, or the end (also
    // when a read failed: Error() says why).
    Line Next(JournalEvent& event, std::string& strDamaged);
    // Where the next line begins, and the lines before it.
    uint64_t Offset() const { return m_nOffset; }
    std::size_t FileLine() const { return m_nFileLine; }
    // Reading goes on at a line start that Offset() and FileLine() told.
    bool Seek(uint64_t nOffset, std::size_t nFileLine, std::string& strError);
    const std::string& Error() const { return m_strError; }

private:
    // The next raw line into m_strLine; false at the end.
    bool ReadLine(bool& bEnded, bool& bTooLong);
    bool Fill();

    std::filesystem::path m_path;
    int m_fd = -1;
    std::vector<char> m_buffer;
    std::size_t m_nBufferStart = 0;
    std::size_t m_nBufferEnd = 0;
    uint64_t m_nOffset = 0;
    std::size_t m_nFileLine = 0;
    std::string m_strLine;
    std::string m_strError;
};
