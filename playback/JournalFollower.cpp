/*
 * Index reads the journal once, start to end. It checks each event's line against the recording's
 * and keeps an index entry for every few events in place, then works out the line rate from the
 * first and last events in place. Seek picks the last entry before the line sought and moves the
 * reader there. Take then reads on, passing over the events below that line and returning the text
 * of those reached. Seek and Take share the reader, the running event count and one held-back
 * event, so each Take goes on from where the last Seek or Take stopped.
 */
#include "JournalFollower.h"
#include "StreamHealthText.h"

#include <algorithm>

namespace {

// AddEntry halves the index whenever it reaches this size, so it never holds more than 4096
// entries.
constexpr std::size_t kMostEntries = 4096;
// Only the first ten damaged lines keep their text; m_nDamaged counts them all.
constexpr std::size_t kDamagedKept = 10;
// The most events one Take shows; beyond, it passes over what it can.
constexpr std::size_t kShownPerTake = 200;

} // namespace

bool CJournalFollower::Index(const std::filesystem::path& path, uint64_t nRecordingLines,
                             const std::atomic<bool>& bCancel, std::atomic<uint64_t>& nBytesRead,
                             std::string& strError) {
    // Kept so that MoveTo can start a fresh line check at every seek.
    m_nRecordingLines = nRecordingLines;
    std::error_code error;
    // No journal: m_bExists stays false, so Seek and Take do nothing.
    if (!std::filesystem::exists(path, error))
        return true;
    if (!m_reader.Open(path, strError))
        return false;
    CJournalLineCheck check(nRecordingLines);
    std::optional<JournalEvent> first;
    std::optional<JournalEvent> last;
    JournalEvent event;
    std::string strDamaged;
    uint64_t nInPlace = 0;
    for (;;) {
        // Taken before Next, so that an entry points at the start of the event's own line.
        const uint64_t nOffset = m_reader.Offset();
        const std::size_t nFileLine = m_reader.FileLine();
        const CJournalReader::Line line = m_reader.Next(event, strDamaged);
        nBytesRead = m_reader.Offset();
        if (bCancel) {
            strError = "cancelled";
            return false;
        }
        if (line == CJournalReader::Line::End)
            break;
        if (line == CJournalReader::Line::CutShort)
            m_bCutShort = true;
        // The postfix increment counts every damaged line but keeps the text only while fewer than
        // ten are kept.
        if (line == CJournalReader::Line::Damaged && m_nDamaged++ < kDamagedKept)
            m_damaged.push_back(strDamaged);
        if (line != CJournalReader::Line::Event)
            continue;
        // An event out of place is counted and the first one's reason is kept. It gets no entry
        // and is not counted in nInPlace, and it can be neither first nor last.
        if (const std::string strProblem = check.Check(event); !strProblem.empty()) {
            if (m_nOutOfPlace++ == 0)
                m_strPaceProblem = "journal " + path.string() + " " + strProblem;
            continue;
        }
        // At stride 1 every event in place gets an entry; once 4096 are held the stride is 2, so
        // only events 0, 2, 4 and so on do.
        if (nInPlace % m_nStride == 0)
            AddEntry({event.nLine, nInPlace, nOffset, nFileLine});
        ++nInPlace;
        if (!first)
            first = event;
        last = std::move(event);
    }
    // A read error leaves m_bExists false, so the recording plays as if it had no journal.
    if (!m_reader.Error().empty()) {
        strError = m_reader.Error();
        return false;
    }
    m_bExists = true;
    // Any event out of place rules out a rate; with 3 of them the problem names the first and adds
    // "(and 2 more events out of place)".
    if (m_nOutOfPlace > 0) {
        m_strPaceProblem += m_nOutOfPlace > 1 ? " (and " + GroupedNumber(m_nOutOfPlace - 1) +
                                                    " more events out of place)"
                                              : "";
        return Seek(0, strError);
    }
    // A rate needs two events in place at different lines; with fewer, it stays empty and no
    // problem is said.
    if (!first || last->nLine <= first->nLine)
        return Seek(0, strError);
    const auto firstTime = JournalTimeSeconds(first->strTime);
    const auto lastTime = JournalTimeSeconds(last->strTime);
    if (!firstTime || !lastTime)
        m_strPaceProblem = "journal " + path.string() + " line " +
                           std::to_string(!firstTime ? first->nFileLine : last->nFileLine) +
                           ": the time \"" + (!firstTime ? first->strTime : last->strTime) +
                           "\" cannot be read";
    else if (*lastTime <= *firstTime)
        m_strPaceProblem = "journal " + path.string() + " line " + std::to_string(last->nFileLine) +
                           ": the last event in place is not later than the first";
    else
        m_dLineRate = static_cast<double>(last->nLine - first->nLine) / (*lastTime - *firstTime);
    // Seek(0) puts the reader back at the file's start, ready for the first Take.
    return Seek(0, strError);
}

void CJournalFollower::AddEntry(const Entry& entry) {
    // The kept entries 0, 2, 4 and so on hold events at multiples of the doubled stride. For
    // example, 4096 entries for events 0 to 4095 become 2048 for events 0 to 4094, and event 4096,
    // a multiple of 2, is then added.
    if (m_entries.size() == kMostEntries) {
        std::size_t nKept = 0;
        for (std::size_t i = 0; i < m_entries.size(); i += 2)
            m_entries[nKept++] = m_entries[i];
        m_entries.resize(nKept);
        m_nStride *= 2;
        if (entry.nEvent % m_nStride != 0)
            return;
    }
    m_entries.push_back(entry);
}

CJournalFollower::Entry CJournalFollower::EntryBefore(uint64_t nLine) const {
    // This finds the first entry at nLine or beyond. The one before it lies below nLine, so
    // reading on from there misses no event at nLine.
    const auto after = std::lower_bound(m_entries.begin(), m_entries.end(), nLine,
                                        [](const Entry& e, uint64_t n) { return e.nLine < n; });
    return after == m_entries.begin() ? Entry{} : *std::prev(after);
}

// The held-back event is dropped and the count is set to the entry's. The line check starts again,
// so events from here are checked only against those read after the move.
bool CJournalFollower::MoveTo(const Entry& entry, std::string& strError) {
    m_pending.reset();
    m_nEvent = entry.nEvent;
    m_check = CJournalLineCheck(m_nRecordingLines);
    return m_reader.Seek(entry.nOffset, entry.nFileLine, strError);
}

bool CJournalFollower::Seek(uint64_t nLine, std::string& strError) {
    m_nFrom = nLine;
    // While passing, events out of place are not shown, since they come before the line sought.
    m_bPassing = true;
    return !m_bExists || MoveTo(EntryBefore(nLine), strError);
}

std::vector<std::string> CJournalFollower::Take(uint64_t nFramed, bool bEnd) {
    std::vector<std::string> texts;
    if (!m_bExists)
        return texts;
    // At bEnd every event counts as reached.
    const auto Reached = [&](const JournalEvent& e) { return bEnd || e.nLine <= nFramed; };
    JournalEvent event;
    std::string strDamaged;
    while (texts.size() < kShownPerTake) {
        // An event beyond nFramed waits in m_pending for a later call, so the reader never runs
        // more than one event ahead.
        if (!m_pending) {
            const CJournalReader::Line line = m_reader.Next(event, strDamaged);
            if (line == CJournalReader::Line::End)
                break;
            // Damaged and cut-short lines were already reported by Index.
            if (line != CJournalReader::Line::Event)
                continue; // said when the recording opened
            // Out of place, it tells no line: shown as it comes, once the
            // events in place before the line sought are passed.
            const std::string strProblem = m_check.Check(event);
            if (!strProblem.empty()) {
                if (!m_bPassing)
                    texts.push_back(JournalEventText(event) + "  (out of place: " + strProblem +
                                    ")");
                continue;
            }
            // This counts every event in place that is read, passed over or not, in the same way
            // as Entry::nEvent.
            ++m_nEvent;
            if (event.nLine < m_nFrom)
                continue;
            m_bPassing = false;
            m_pending = std::move(event);
        }
        if (!Reached(*m_pending))
            return texts;
        texts.push_back(JournalEventText(*m_pending));
        m_pending.reset();
    }
    // More reached than shown: on to the last entry before those not yet
    // reached, the events in between passed over unread.
    const Entry entry = EntryBefore(bEnd ? UINT64_MAX : nFramed + 1);
    // An event held back is counted in m_nEvent but not yet shown, so it is taken off.
    const uint64_t nAt = m_nEvent - (m_pending ? 1 : 0);
    // This jumps only forward. For example, nAt 500 and an entry at event 2,048 add "... 1,548
    // events passed over", and no line is added if MoveTo fails.
    if (texts.size() == kShownPerTake && entry.nEvent > nAt) {
        std::string strError;
        if (MoveTo(entry, strError))
            texts.push_back("... " + GroupedNumber(entry.nEvent - nAt) + " events passed over");
    }
    return texts;
}
