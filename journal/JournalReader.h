// Reads a journal back: its events in the order written. A damaged line is
// named and passed over, the whole ones around it kept; a last line without
// its line end that does not parse is what a crash while it was written
// leaves, and is told apart from damage.
#pragma once

#include "JournalEvent.h"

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
