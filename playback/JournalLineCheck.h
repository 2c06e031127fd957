// The rule for where a journal's events stand: each at no more whole lines
// than its recording holds, and none at fewer than the event written before
// it, the events being written as they happen. An event that breaks it tells
// nothing about where in the recording it happened.
#pragma once

#include "JournalEvent.h"

#include <cstdint>
#include <string>

class CJournalLineCheck {
public:
    explicit CJournalLineCheck(uint64_t nRecordingLines) : m_nRecordingLines(nRecordingLines) {}

    // The events in the order written: why this one is out of place, in one
    // line ("line 5: event at line 9,000,000, past the recording's 2,432
    // lines"), or empty.
    std::string Check(const JournalEvent& event);

private:
    uint64_t m_nRecordingLines;
    uint64_t m_nPrevious = 0; // the last event's line
};
