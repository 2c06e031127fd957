// The journal beside a recording: opened with the recording's first file,
// every event at the whole lines recorded so far, the temperature every 10 s
// of fetching, and the totals when the recording stops.
#include "Acquisition.h"
#include "JournalEvent.h"
#include "LineMarker.h"
#include "LocaleText.h"
#include "ProgramVersion.h"

#include <cstring>
#include <filesystem>

namespace {
constexpr std::chrono::seconds kTemperaturePeriod{10};
// Events kept while the first file cannot be opened; a recording that waits
// that long has more to tell than its journal.
constexpr std::size_t kMaxPendingEvents = 10000;

// The program's version and those the device library tells (a device that is
// not open tells no driver or firmware).
void AddVersions(const TorvApi& torv, JsonValue& fields) {
    fields.Add("program_version", kProgramVersion);
    const struct {
        const char* szKey;
        TORVBOOL (*TorvApi::*pfnGet)(char*, int);
    } versions[] = {{"library_version", &TorvApi::TORVGetVersion},
                    {"driver_version", &TorvApi::TORVGetDriverVersion},
                    {"firmware_version", &TorvApi::TORVGetFirmwareVersion}};
    for (const auto& version : versions) {
        char sz[128] = {};
        // A table of the stream's calls alone (a player, a benchmark) has none.
        if (torv.*version.pfnGet != nullptr && (torv.*version.pfnGet)(sz, sizeof(sz)))
            fields.Add(version.szKey, LocaleToWide(sz, sizeof(sz)));
    }
}
} // namespace

// A line is whole once the marker of the next one is recorded: the lines
// that framing the files again finds, in both fetch modes.
void CAcquisition::CountRecordedLines(const uint16_t* pSamples, int nSamples) {
    if (nSamples == 0)
        return;
    if (m_wLastRecorded == LINE_MARKER_FIRST && pSamples[0] == LINE_MARKER_SECOND)
        ++m_nMarkersRecorded;
    m_nMarkersRecorded += static_cast<uint64_t>(CountLineMarkers(pSamples, nSamples));
    m_wLastRecorded = pSamples[nSamples - 1];
    m_nLinesRecorded = m_nMarkersRecorded > 0 ? m_nMarkersRecorded - 1 : 0;
}

void CAcquisition::Journal(std::string_view strKind, JsonValue fields) {
    if (m_journal.IsOpen()) {
        int nErrno = 0;
        if (m_journal.Add(m_nLinesRecorded, strKind, fields, &nErrno) || m_hFrameWnd == nullptr)
            return;
        m_hFrameWnd->ShowRecorderMessage(L"Cannot write journal " + LocaleToWide(m_journal.Path()) +
                                         L": " + LocaleToWide(std::strerror(nErrno), 1024) +
                                         L". Recording goes on without it.");
        return;
    }
    if (m_nRecordState != RECORD_ARMED || m_nRecordedFiles != 0)
        return;
    if (m_journalPending.size() < kMaxPendingEvents)
        m_journalPending.push_back({m_journal.m_pfnNow(), std::string(strKind), std::move(fields)});
    else
        ++m_nJournalLeftOut;
}

// After the first file of the recording has been opened as m_szRecordFilePath.
void CAcquisition::OpenJournal() {
    const std::filesystem::path first = m_szRecordFilePath;
    const std::string strPath = JournalPathFor(first).string();
    int nErrno = 0;
    if (!m_journal.Open(strPath, &nErrno)) {
        m_journalPending.clear();
        if (m_hFrameWnd != nullptr)
            m_hFrameWnd->ShowRecorderMessage(L"Cannot create journal " + LocaleToWide(strPath) +
                                             L": " + LocaleToWide(std::strerror(nErrno), 1024) +
                                             L". Recording goes on without it.");
        return;
    }
    JsonValue fields = JsonValue::Object();
    fields.Add("first_file", first.filename().string());
    AddVersions(m_torv, fields);
    if (m_journalStartFields) {
        const JsonValue start = m_journalStartFields();
        for (const JsonMember& member : start.Members())
            fields.Add(member.strKey, member.value);
    }
    if (m_nJournalLeftOut != 0)
        fields.Add("events_left_out", m_nJournalLeftOut);
    // Stamped when "Write Files" was switched on: what waited for the file came after.
    m_journal.AddAt(m_recordingSwitchedOn, 0, JournalKind::kRecordingStarted, fields, &nErrno);
    for (const PendingJournalEvent& event : m_journalPending)
        m_journal.AddAt(event.time, 0, event.strKind, event.fields, &nErrno);
    m_journalPending.clear();
    m_nJournalLeftOut = 0;
    m_nextTemperature = m_pfnNow();
}

void CAcquisition::CloseJournal(const char* szWhy) {
    m_journalPending.clear();
    m_nJournalLeftOut = 0;
    if (!m_journal.IsOpen())
        return;
    Journal(JournalKind::kRecordingStopped, JsonValue::Object()
                                                .Add("why", szWhy)
                                                .Add("lines", m_nLinesRecorded)
                                                .Add("bytes", m_nRecordedBytes)
                                                .Add("files", m_nRecordedFiles)
                                                .Add("lines_not_recorded", m_nLinesNotRecorded));
    const std::string strPath = m_journal.Path();
    int nErrno = 0;
    if (!m_journal.Close(&nErrno) && m_hFrameWnd != nullptr)
        m_hFrameWnd->ShowRecorderMessage(L"Journal " + LocaleToWide(strPath) +
                                         L" could not be completed: " +
                                         LocaleToWide(std::strerror(nErrno), 1024) + L".");
}

// At the end of every fetch.
void CAcquisition::JournalDue() {
    if (!m_journal.IsOpen() || !m_journalTemperature)
        return;
    const auto now = m_pfnNow();
    if (now < m_nextTemperature)
        return;
    m_nextTemperature = now + kTemperaturePeriod;
    JsonValue temperature = m_journalTemperature();
    if (temperature.IsObject())
        Journal(JournalKind::kTemperature, std::move(temperature));
}

void CAcquisition::SayRecorderProblem(const std::wstring& strText, const char* szKind) {
    if (m_hFrameWnd != nullptr)
        m_hFrameWnd->ShowRecorderMessage(strText);
    Journal(szKind, JsonValue::Object().Add("message", strText));
}
