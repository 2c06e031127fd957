// The stream recorder: every sample a fetch puts into the ring is handed,
// unchanged, to the writer thread, which appends it to rolling recording
// files of at most 16 MiB.
#include "Acquisition.h"
#include "JournalEvent.h"
#include "LocaleText.h"

#include <cstdio>
#include <cstring>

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
        m_bFirstFileBegun = false;
        m_nRecordOpenError = 0;
        m_nLinesLeftOut = 0;
        m_nLinesNotRecordedSaid = 0;
        m_bRecordDropping = false;
        m_wDropCarry = 0;
        m_recordWriter.StartRecording(m_nRecording, m_pfnJournalNow(), m_pfnLocalTime);
        return true;
    }
    StopRecording();
    return false;
}

void CAcquisition::StopRecording(const char* szWhy) {
    if (m_nRecordState == RECORD_OFF)
        return;
    SayLinesNotRecorded(m_nLinesLeftOut); // while its journal still takes it
    if (m_nRecordState == RECORD_WRITING)
        m_recordWriter.EndFile();
    m_nRecordState = RECORD_OFF;
    m_recordWriter.StopRecording(m_pfnJournalNow(), szWhy, m_nLinesLeftOut);
    m_recordWriter.Publish();
}

void CAcquisition::OpenRecordFile() {
    if (m_bFirstFileBegun) {
        m_recordWriter.BeginFile();
        return;
    }
    m_bFirstFileBegun = true;
    m_recordWriter.BeginFile(JournalStartFields());
    m_nextTemperature = m_pfnNow();
}

RecordedFigures CAcquisition::Recorded() const {
    RecordedFigures figures = m_recordWriter.Figures();
    if (figures.nRecording != m_nRecording) {
        // The writer thread has not come to this recording yet.
        figures = RecordedFigures{};
        figures.nRecording = m_nRecording;
    }
    if (!figures.bEnded)
        figures.nLinesNotRecorded += m_nLinesLeftOut;
    return figures;
}

// A failure of the latest recording switches the recorder off (if the stop has
// not already); one of an earlier recording, closed after its stop while the
// next one runs, is only said.
void CAcquisition::ReportWriterFailure(const RecordWriterNotice& failure) {
    SayRecorderProblem(LocaleToWide(failure.szWhat, 256) + L" " + LocaleToWide(failure.strPath) +
                           L": " + LocaleToWide(std::strerror(failure.nErrno), 1024) +
                           L". Recording stopped.",
                       JournalKind::kDiskFailure);
    if (failure.nRecording != m_nRecording)
        return;
    StopRecording("disk failure");
    if (m_hFrameWnd != nullptr)
        m_hFrameWnd->SetWriteFilesCheck(false);
}

void CAcquisition::OnRecorderNotice(const RecordWriterNotice& notice) {
    const bool bLatest = notice.nRecording == m_nRecording;
    const std::wstring strPath = LocaleToWide(notice.strPath);
    const std::wstring strReason = LocaleToWide(std::strerror(notice.nErrno), 1024);
    auto say = [this](const std::wstring& strText) {
        if (m_hFrameWnd != nullptr)
            m_hFrameWnd->ShowRecorderMessage(strText);
    };
    switch (notice.kind) {
    case RecordWriterNotice::Kind::Created:
        if (bLatest) {
            m_nRecordOpenError = 0;
            std::snprintf(m_szRecordFilePath, sizeof(m_szRecordFilePath), "%s",
                          notice.strPath.c_str());
        }
        return;
    case RecordWriterNotice::Kind::Waiting:
        if (bLatest)
            m_nRecordOpenError = notice.nErrno;
        SayRecorderProblem(L"Cannot create recording file " + strPath + L": " + strReason +
                               L". Recording waits and tries again.",
                           JournalKind::kDiskFailure);
        return;
    case RecordWriterNotice::Kind::Failed:
        ReportWriterFailure(notice);
        return;
    case RecordWriterNotice::Kind::JournalCreate:
        say(L"Cannot create journal " + strPath + L": " + strReason +
            L". Recording goes on without it.");
        return;
    case RecordWriterNotice::Kind::JournalWrite:
        say(L"Cannot write journal " + strPath + L": " + strReason +
            L". Recording goes on without it.");
        return;
    case RecordWriterNotice::Kind::JournalComplete:
        say(L"Journal " + strPath + L" could not be completed: " + strReason + L".");
        return;
    case RecordWriterNotice::Kind::Ended:
        // Lines lost after the fetch handed them over are known only now.
        if (bLatest)
            SayLinesNotRecorded(notice.figures.nLinesNotRecorded, true);
        return;
    }
}

// A failure is said last: it is the reason the recording ended.
void CAcquisition::PollRecorder() {
    while (const auto notice = m_recordWriter.TakeNotice())
        OnRecorderNotice(*notice);
    if (m_nLinesNotRecordedSaid == 0)
        SayLinesNotRecorded(m_nLinesLeftOut);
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
}

void CAcquisition::FlushRecording() {
    m_recordWriter.Publish();
    PollRecorder();
    JournalDue();
}

// One run of samples, splitting into the next file at 16 MiB.
void CAcquisition::WriteRun(int nPos, int nSamples) {
    if (m_nRecordFileBytes + 2 * nSamples <= RECORD_FILE_BYTES) {
        WriteSamples(nPos, nSamples);
        m_nRecordFileBytes += 2 * nSamples;
        return;
    }
    const int nFit = (RECORD_FILE_BYTES - m_nRecordFileBytes) / 2;
    WriteSamples(nPos, nFit);
    m_recordWriter.EndFile();
    OpenRecordFile();
    WriteSamples(RingPos(nPos + nFit), nSamples - nFit);
    m_nRecordFileBytes = 2 * (nSamples - nFit);
}

// A file is begun only once there is something to put into it.
void CAcquisition::RecordNewSamples(bool bOneLine) {
    if (m_nRecordState == RECORD_OFF)
        return;
    const int r = m_nRecordPos;
    const int w = m_nWritePos;
    if (r == w)
        return;
    if (m_nRecordState == RECORD_ARMED) {
        OpenRecordFile();
        m_nRecordState = RECORD_WRITING;
        m_nRecordFileBytes = 0;
    }
    if (w < r) {
        RecordStretch(r, RING_SAMPLES - r, bOneLine);
        RecordStretch(0, w, bOneLine);
    } else {
        RecordStretch(r, w - r, bOneLine);
    }
    m_nRecordPos = w;
}
