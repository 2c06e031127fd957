// The stream recorder: every sample a fetch puts into the ring is appended,
// unchanged, to rolling recording files of at most 16 MiB.
#include "Acquisition.h"
#include "JournalEvent.h"
#include "LocaleText.h"
#include "RecordFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kMaxSameSecondFiles = 100000;
}

std::tm CAcquisition::CurrentLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

bool CAcquisition::ToggleRecording() {
    if (m_nRecordState == RECORD_OFF) {
        // What arrives after the switch is recorded.
        m_nRecordPos = m_nWritePos;
        m_nRecordState = RECORD_ARMED;
        ++m_nRecording;
        m_nRecordedBytes = 0;
        m_nRecordedFiles = 0;
        m_nRecordOpenError = 0;
        m_nLinesNotRecorded = 0;
        m_nLinesNotRecordedSaid = 0;
        m_bRecordDropping = false;
        m_wDropCarry = 0;
        m_nMarkersRecorded = 0;
        m_nLinesRecorded = 0;
        m_wLastRecorded = 0;
        m_recordingSwitchedOn = m_journal.m_pfnNow();
        return true;
    }
    StopRecording();
    return false;
}

void CAcquisition::StopRecording(const char* szWhy) {
    const bool bWasWriting = m_nRecordState == RECORD_WRITING;
    m_nRecordState = RECORD_OFF;
    SayLinesNotRecorded();
    CloseJournal(szWhy);
    if (!bWasWriting)
        return;
    m_recordWriter.EndFile();
    m_recordWriter.Publish();
}

// Files begun in the same second get "_2", "_3" ... before ".dat"; an existing
// file is never replaced.
bool CAcquisition::OpenRecordFile() {
    const std::tm t = m_pfnLocalTime();
    char szBase[96];
    std::snprintf(szBase, sizeof(szBase), "%d.%d.%d_%d.%d.%d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    const std::string strFolder = RecordFolder();
    int nError = EEXIST;
    int fd = -1;
    for (int n = 1; n <= kMaxSameSecondFiles && nError == EEXIST; ++n) {
        if (n == 1)
            std::snprintf(m_szRecordFilePath, sizeof(m_szRecordFilePath), "%s%s.dat",
                          strFolder.c_str(), szBase);
        else
            std::snprintf(m_szRecordFilePath, sizeof(m_szRecordFilePath), "%s%s_%d.dat",
                          strFolder.c_str(), szBase, n);
        nError = CRecordFile::CreateNew(m_szRecordFilePath, &fd);
    }
    if (nError == 0) {
        m_recordWriter.BeginFile(fd, m_szRecordFilePath, m_nRecording);
        if (m_nRecordedFiles == 0)
            OpenJournal();
        ++m_nRecordedFiles;
        m_nRecordOpenError = 0;
        return true;
    }
    // Said when the waiting begins or its reason changes, not at every try.
    const bool bNewReason = nError != m_nRecordOpenError;
    m_nRecordOpenError = nError;
    if (bNewReason)
        SayRecorderProblem(L"Cannot create recording file " +
                               LocaleToWide(m_szRecordFilePath, sizeof(m_szRecordFilePath)) +
                               L": " + LocaleToWide(std::strerror(nError), 1024) +
                               L". Recording waits and tries again.",
                           JournalKind::kDiskFailure);
    return false;
}

// A file of the latest recording switches the recorder off (if the stop has
// not already); one of an earlier recording, closed after its stop while the
// next one runs, is only said.
void CAcquisition::ReportWriterFailure(const RecordWriterFailure& failure) {
    const bool bLatest = failure.nRecording == m_nRecording;
    if (bLatest)
        m_nRecordState = RECORD_OFF;
    SayRecorderProblem(LocaleToWide(failure.szWhat, 256) + L" " +
                           LocaleToWide(failure.strPath.c_str(), failure.strPath.size() + 1) +
                           L": " + LocaleToWide(std::strerror(failure.nErrno), 1024) +
                           L". Recording stopped.",
                       JournalKind::kDiskFailure);
    if (!bLatest)
        return;
    CloseJournal("disk failure");
    if (m_hFrameWnd != nullptr)
        m_hFrameWnd->SetWriteFilesCheck(false);
}

// A failure is said last: it is the reason the recording ended.
void CAcquisition::PollRecorder() {
    if (m_nLinesNotRecordedSaid == 0)
        SayLinesNotRecorded();
    while (const auto failure = m_recordWriter.TakeFailure())
        ReportWriterFailure(*failure);
}

void CAcquisition::WaitForRecorder() {
    m_recordWriter.WaitUntilWritten();
    PollRecorder();
}

// The queue has room for what is written here: the recorder measured it.
void CAcquisition::WriteSamples(int nPos, int nSamples) {
    if (nSamples == 0)
        return;
    m_recordWriter.Append(g_wSampleRing + nPos, 2 * static_cast<std::size_t>(nSamples));
    m_nRecordedBytes += 2 * static_cast<uint64_t>(nSamples);
    CountRecordedLines(g_wSampleRing + nPos, nSamples);
}

void CAcquisition::FlushRecording() {
    m_recordWriter.Publish();
    PollRecorder();
    JournalDue();
}

// One run of samples, splitting into the next file at 16 MiB. False when the
// next file cannot be opened: the rest then stays pending.
bool CAcquisition::WriteRun(int nPos, int nSamples) {
    if (m_nRecordFileBytes + 2 * nSamples <= RECORD_FILE_BYTES) {
        WriteSamples(nPos, nSamples);
        m_nRecordFileBytes += 2 * nSamples;
        return true;
    }
    const int nFit = (RECORD_FILE_BYTES - m_nRecordFileBytes) / 2;
    WriteSamples(nPos, nFit);
    m_nRecordPos = RingPos(nPos + nFit);
    m_nRecordFileBytes = 0;
    m_recordWriter.EndFile();
    if (!OpenRecordFile()) {
        m_nRecordState = RECORD_ARMED;
        return false;
    }
    WriteSamples(RingPos(nPos + nFit), nSamples - nFit);
    m_nRecordFileBytes = 2 * (nSamples - nFit);
    return true;
}

void CAcquisition::RecordNewSamples(bool bOneLine) {
    if (m_nRecordState == RECORD_OFF)
        return;
    if (m_nRecordState == RECORD_ARMED) {
        if (!OpenRecordFile())
            return;
        m_nRecordState = RECORD_WRITING;
        m_nRecordFileBytes = 0;
    }
    const int r = m_nRecordPos;
    const int w = m_nWritePos;
    if (w < r) {
        if (!RecordStretch(r, RING_SAMPLES - r, bOneLine) || !RecordStretch(0, w, bOneLine))
            return;
    } else if (!RecordStretch(r, w - r, bOneLine)) {
        return;
    }
    m_nRecordPos = w;
}
