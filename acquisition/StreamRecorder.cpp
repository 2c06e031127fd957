// The stream recorder: every sample a fetch puts into the ring is appended,
// unchanged, to rolling recording files of at most 16 MiB.
#include "Acquisition.h"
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
        m_nRecordedBytes = 0;
        m_nRecordedFiles = 0;
        m_nRecordOpenError = 0;
        return true;
    }
    StopRecording();
    return false;
}

void CAcquisition::StopRecording() {
    const bool bWasWriting = m_nRecordState == RECORD_WRITING;
    m_nRecordState = RECORD_OFF;
    if (!bWasWriting)
        return;
    if (const int nError = g_fileRecord.Close(); nError != 0)
        FailRecording("Recording file could not be completed", nError);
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
    for (int n = 1; n <= kMaxSameSecondFiles && nError == EEXIST; ++n) {
        if (n == 1)
            std::snprintf(m_szRecordFilePath, sizeof(m_szRecordFilePath), "%s%s.dat",
                          strFolder.c_str(), szBase);
        else
            std::snprintf(m_szRecordFilePath, sizeof(m_szRecordFilePath), "%s%s_%d.dat",
                          strFolder.c_str(), szBase, n);
        nError = g_fileRecord.Create(m_szRecordFilePath);
    }
    if (nError == 0) {
        ++m_nRecordedFiles;
        m_nRecordOpenError = 0;
        return true;
    }
    // Said when the waiting begins or its reason changes, not at every try.
    const bool bNewReason = nError != m_nRecordOpenError;
    m_nRecordOpenError = nError;
    if (bNewReason && m_hFrameWnd != nullptr)
        m_hFrameWnd->ShowRecorderMessage(
            L"Cannot create recording file " +
            LocaleToWide(m_szRecordFilePath, sizeof(m_szRecordFilePath)) + L": " +
            LocaleToWide(std::strerror(nError), 1024) + L". Recording waits and tries again.");
    return false;
}

// The file is closed and the recorder switched off; what reached the disk ends on
// a whole sample.
void CAcquisition::FailRecording(const char* szWhat, int nErrno) {
    g_fileRecord.Close();
    m_nRecordState = RECORD_OFF;
    if (m_hFrameWnd == nullptr)
        return;
    m_hFrameWnd->ShowRecorderMessage(LocaleToWide(szWhat, 256) + L" " +
                                     LocaleToWide(m_szRecordFilePath, sizeof(m_szRecordFilePath)) +
                                     L": " + LocaleToWide(std::strerror(nErrno), 1024) +
                                     L". Recording stopped.");
    m_hFrameWnd->SetWriteFilesCheck(false);
}

bool CAcquisition::WriteSamples(int nPos, int nSamples) {
    if (nSamples == 0)
        return true;
    const int nError =
        g_fileRecord.Write(g_wSampleRing + nPos, 2 * static_cast<std::size_t>(nSamples));
    if (nError == 0) {
        m_nRecordedBytes += 2 * static_cast<uint64_t>(nSamples);
        return true;
    }
    FailRecording("Cannot write recording file", nError);
    return false;
}

void CAcquisition::FlushRecording() {
    if (m_nRecordState != RECORD_WRITING)
        return;
    if (const int nError = g_fileRecord.Flush(); nError != 0)
        FailRecording("Cannot write recording file", nError);
}

// One run of pending samples, splitting into the next file at 16 MiB. False when
// the recorder stopped or waits for a file: the rest then stays unwritten.
bool CAcquisition::WriteRun(int nPos, int nSamples) {
    if (m_nRecordFileBytes + 2 * nSamples <= RECORD_FILE_BYTES) {
        if (!WriteSamples(nPos, nSamples))
            return false;
        m_nRecordFileBytes += 2 * nSamples;
        return true;
    }
    const int nFit = (RECORD_FILE_BYTES - m_nRecordFileBytes) / 2;
    if (!WriteSamples(nPos, nFit))
        return false;
    m_nRecordPos = RingPos(nPos + nFit);
    m_nRecordFileBytes = 0;
    if (const int nError = g_fileRecord.Close(); nError != 0) {
        FailRecording("Recording file could not be completed", nError);
        return false;
    }
    if (!OpenRecordFile()) {
        m_nRecordState = RECORD_ARMED;
        return false;
    }
    if (!WriteSamples(RingPos(nPos + nFit), nSamples - nFit))
        return false;
    m_nRecordFileBytes = 2 * (nSamples - nFit);
    return true;
}

void CAcquisition::RecordNewSamples() {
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
        if (!WriteRun(r, RING_SAMPLES - r) || !WriteRun(0, w))
            return;
    } else if (!WriteRun(r, w - r)) {
        return;
    }
    m_nRecordPos = w;
}
