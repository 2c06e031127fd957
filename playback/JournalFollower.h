// The journal beside a recording, followed as the recording plays. Looked
// through once when the recording opens, on any thread: its events' lines are
// checked against the recording's, the first and last events in place tell
// the pace the lines were recorded at, and a bounded index keeps where in the
// file the events of each stretch of lines begin. Playing then reads the
// journal on from near any line; the events are never all held, so a journal
// of any size costs the memory of its index and one line.
#pragma once

#include "JournalLineCheck.h"
#include "JournalReader.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CJournalFollower {
public:
    // Reads the journal at path through (none there: true, nothing to
    // follow); false with a one-line reason when it cannot be read, or when
    // bCancel was set. nBytesRead follows the reading.
    bool Index(const std::filesystem::path& path, uint64_t nRecordingLines,
               const std::atomic<bool>& bCancel, std::atomic<uint64_t>& nBytesRead,
               std::string& strError);

    bool Exists() const { return m_bExists; }
    // Lines per second from the first event in place to the last; nothing
    // when the journal tells none, and PaceProblem() says why when it should
    // have told one.
    std::optional<double> LineRate() const { return m_dLineRate; }
    const std::string& PaceProblem() const { return m_strPaceProblem; }
    // The first damaged lines ("line 7: not JSON (...)") and how many in all.
    const std::vector<std::string>& Damaged() const { return m_damaged; }
    uint64_t DamagedCount() const { return m_nDamaged; }
    bool CutShort() const { return m_bCutShort; }

    // The events are taken from those written once nLine lines were whole.
    bool Seek(uint64_t nLine, std::string& strError);
    // For a person, one a line ("line 4  2026-...Z  debug_text text=..."), the
    // events reached since the last call: those at no more than nFramed lines
    // (all when bEnd), an event out of place as soon as it is read. When more
    // are reached than a call shows, the rest are passed over and counted in
    // one line.
    std::vector<std::string> Take(uint64_t nFramed, bool bEnd);

private:
    struct Entry {
        uint64_t nLine = 0;        // the event's
        uint64_t nEvent = 0;       // the events before it
        uint64_t nOffset = 0;      // where its line begins
        std::size_t nFileLine = 0; // the lines before it
    };
    void AddEntry(const Entry& entry);
    // The last entry before the events at nLine and on, or the start.
    Entry EntryBefore(uint64_t nLine) const;
    bool MoveTo(const Entry& entry, std::string& strError);

    bool m_bExists = false;
    uint64_t m_nRecordingLines = 0;
    std::optional<double> m_dLineRate;
    std::string m_strPaceProblem;
    std::vector<std::string> m_damaged;
    uint64_t m_nDamaged = 0;
    uint64_t m_nOutOfPlace = 0;
    bool m_bCutShort = false;
    // An entry every m_nStride events in place; when full, every other one
    // goes and the stride doubles.
    std::vector<Entry> m_entries;
    uint64_t m_nStride = 1;

    // Following, from the last Seek.
    CJournalReader m_reader;
    uint64_t m_nFrom = 0;   // events in place below this line are passed over
    bool m_bPassing = true; // no event in place at m_nFrom or later read yet
    uint64_t m_nEvent = 0;  // the events in place read so far
    CJournalLineCheck m_check{0};
    std::optional<JournalEvent> m_pending; // read, not yet reached
};
