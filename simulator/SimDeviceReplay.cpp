// The sensor's lines, made or replayed from a recording.
#include "JournalReader.h"
#include "SimDevice.h"
#include "TestPattern.h"

#include <system_error>

// A made line has one sample per pixel, taken from the test pattern or from the sensor. A replayed
// line has as many samples as were recorded. Once the replay has ended, every call returns false
// without reading again.
bool CSimDevice::NextSensorLine(uint32_t nNumber, const LineSettings& line, int& nSamples) {
    if (!m_pReplay) {
        if (line.bPattern)
            FillTestPattern(nNumber, line.nPixels, m_line.data());
        else
            m_sensor->Render(nNumber, line, m_line.data());
        nSamples = line.nPixels;
        return true;
    }
    if (m_bReplayEnded)
        return false;
    // Notices and journal events are reported after each replayed line. The end summary appears
    // once, because later calls return at the ended check.
    m_bReplayEnded = !m_pReplay->NextLine(m_line.data(), nSamples);
    ReportReplay();
    return !m_bReplayEnded;
}

// With no replay, passed lines are only counted. With a replay, each passed line is still read, so
// the recording stays in step with time. The line number 0 is given because nothing is rendered.
uint64_t CSimDevice::PassLines(uint64_t nLines) {
    uint64_t nPassed = nLines;
    if (m_pReplay) {
        // The recording goes on meanwhile, as the sensor's picture would.
        const LineSettings line = CurrentLineSettings();
        int nSamples = 0;
        for (nPassed = 0; nPassed < nLines && NextSensorLine(0, line, nSamples); ++nPassed) {
        }
    }
    m_nProduced += nPassed;
    return nPassed;
}

void CSimDevice::BeginReplay() {
    m_bReplayEnded = false;
    m_pReplay.reset();
    const std::vector<std::string>& files = m_settings.replayFiles;
    if (files.empty())
        return;
    // The replay starts from the first file at each open. Its journal is read again and its event
    // index reset.
    m_pReplay = std::make_unique<CRecordingReplay>(files);
    Log("Replay begins at the start of the recording (" + std::to_string(files.size()) +
        (files.size() == 1 ? " file)" : " files)"));
    ReadReplayJournal(files.front());
    ReportJournalEvents();
}

void CSimDevice::ReadReplayJournal(const std::string& strFirstFile) {
    m_replayJournal.clear();
    m_nNextJournalEvent = 0;
    const auto path = JournalPathFor(strFirstFile);
    std::error_code error;
    // A recording with no journal beside it is not an error, and nothing is logged.
    if (!std::filesystem::exists(path, error))
        return;
    JournalContents journal;
    std::string strError;
    if (!ReadJournal(path, journal, strError)) {
        Log("Replay: journal not read: " + strError);
        return;
    }
    for (const std::string& strDamaged : journal.damaged)
        Log("Replay: journal line passed over: " + strDamaged);
    m_replayJournal = std::move(journal.events);
}

// An event's line count is the whole lines recorded before it happened.
void CSimDevice::ReportJournalEvents() {
    // Once the replay has ended, UINT64_MAX lets every remaining event be logged at once.
    const uint64_t nWhole = m_bReplayEnded ? UINT64_MAX : m_pReplay->LinesRead();
    for (; m_nNextJournalEvent < m_replayJournal.size() &&
           m_replayJournal[m_nNextJournalEvent].nLine <= nWhole;
         ++m_nNextJournalEvent)
        Log("Journal: " + JournalEventText(m_replayJournal[m_nNextJournalEvent]));
}

void CSimDevice::ReportReplay() {
    for (const std::string& strNotice : m_pReplay->TakeNotices())
        Log("Replay: " + strNotice);
    ReportJournalEvents();
    if (!m_bReplayEnded)
        return;
    std::string strText =
        "Replay ended: " + std::to_string(m_pReplay->LinesRead()) + " lines delivered";
    if (m_pReplay->EmptyLines() != 0)
        strText += ", " + std::to_string(m_pReplay->EmptyLines()) +
                   " of them empty (image by image passes over those)";
    if (m_pReplay->LinesCut() != 0)
        strText += ", " + std::to_string(m_pReplay->LinesCut()) + " cut to " +
                   std::to_string(kMaxLinePixels) + " samples";
    Log(strText + "; no more lines come");
}
