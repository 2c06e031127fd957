// Fetching: image by image, or all ready data cut into lines at the markers.
#include "Acquisition.h"
#include "LineMarker.h"

#include <algorithm>
#include <cstring>

void CAcquisition::PostCounters() {
    if (m_hFrameWnd != nullptr)
        m_hFrameWnd->PostFrameMessage(WM_ACQ_COUNTERS);
}

// The line has just been stored in slot m_nLineIndex.
void CAcquisition::CountLine(int nLength) {
    if (m_bPixelStats)
        m_pixelStats.OnLine(g_wLineStore[m_nLineIndex], nLength);
    if (m_lineSink)
        m_lineSink(g_wLineStore[m_nLineIndex], nLength);
    m_streamStats.OnLine(nLength);
    m_nLineSize = nLength;
    g_nLineLength[m_nLineIndex] = nLength;
    ++m_nLineCount;
    g_dwLineNumber[m_nLineIndex] = m_nLineCount;
    m_nLineIndex = (m_nLineIndex + 1) % LINE_STORE_SLOTS;
}

void CAcquisition::StoreLine(int nStart, int nLength) {
    uint16_t* pSlot = g_wLineStore[m_nLineIndex];
    const int nStored = std::min(nLength, LINE_SLOT_SAMPLES);
    const int nFirst = std::min(nStored, RING_SAMPLES - nStart);
    std::memcpy(pSlot, g_wSampleRing + nStart, sizeof(uint16_t) * nFirst);
    std::memcpy(pSlot + nFirst, g_wSampleRing, sizeof(uint16_t) * (nStored - nFirst));
    CountLine(nLength);
}

// The slot takes every byte the library delivered, an odd last one included,
// while the line counts whole samples.
void CAcquisition::StoreImageLine(int nBytes) {
    std::memcpy(g_wLineStore[m_nLineIndex], g_wSampleRing, static_cast<std::size_t>(nBytes));
    CountLine(nBytes / 2);
}

bool CAcquisition::FetchImageByImage() {
    m_bFetchUnfinished = false;
    if (m_nCaptureToFileLines != 0)
        return false;
    int nBytes = 0;
    if (!FetchSource().TORVGetCaptureBytes(&nBytes) || nBytes < 1 || nBytes > IMAGE_LINE_MAX_BYTES)
        return false;

    const auto deadline = m_pfnNow() + FETCH_TIME_BUDGET;
    m_nReadPos = 0;
    m_nWritePos = 0;
    for (;;) {
        if (!FetchSource().TORVCapture(g_wSampleRing, nBytes)) {
            m_bFetchUnfinished = true; // the line announced is still there
            break;
        }
        m_streamStats.OnBytes(nBytes);
        m_nWritePos = nBytes / 2;
        m_nRecordPos = 0;
        RecordNewSamples(true);
        StoreImageLine(nBytes);

        if (m_pfnNow() >= deadline) {
            m_bFetchUnfinished = true;
            break;
        }
        nBytes = 0;
        if (!FetchSource().TORVGetCaptureBytes(&nBytes) || nBytes < 1 ||
            nBytes > IMAGE_LINE_MAX_BYTES)
            break;
    }
    FlushRecording();
    m_streamStats.OnFetched(m_pfnNow());
    PostCounters();
    return true;
}

// Takes nBytes of the ready stream into the ring at m_nWritePos, in two calls
// when they wrap, and hands each call's samples to the recorder.
bool CAcquisition::CapturePiece(int nBytes) {
    const int w = m_nWritePos;
    const int k = nBytes / 2;
    if (w + k <= RING_SAMPLES) {
        if (!FetchSource().TORVCaptureBuffer(g_wSampleRing + w, nBytes))
            return false;
        m_streamStats.OnBytes(nBytes);
        m_nWritePos = RingPos(w + k);
        RecordNewSamples();
        return true;
    }
    const int nFirstBytes = (RING_SAMPLES - w) * 2;
    if (!FetchSource().TORVCaptureBuffer(g_wSampleRing + w, nFirstBytes))
        return false;
    m_streamStats.OnBytes(nFirstBytes);
    m_nWritePos = 0;
    RecordNewSamples();
    if (!FetchSource().TORVCaptureBuffer(g_wSampleRing, nBytes - nFirstBytes))
        return false;
    m_streamStats.OnBytes(nBytes - nFirstBytes);
    m_nWritePos = (nBytes - nFirstBytes) / 2;
    RecordNewSamples();
    return true;
}

// Cuts the samples from m_nReadPos up to m_nWritePos into lines. A sample is
// taken as the first word of a marker only once the sample after it is there;
// the first marker found opens a line, each later one closes it and opens the
// next, and m_nReadPos is left on the marker of the line not yet complete.
// Without a line open, m_nReadPos passes over the samples scanned, which are
// no line's: the ring then holds no more than the open line and what came
// after it, and frames any line the rule allows however much came before.
bool CAcquisition::FrameLines() {
    const int nAvailable = RingPos(m_nWritePos - m_nReadPos);
    int nStarts = nAvailable - 1; // pair starts whose second sample has arrived
    int nPos = m_nReadPos;
    int nLineStart = m_nReadPos;
    bool bOpened = false;
    bool bCompleted = false;
    while (nStarts > 0) {
        int nMarker = -1;
        int nExamined = 1;
        if (nPos == RING_SAMPLES - 1) {
            // The pair across the ring's end.
            if (g_wSampleRing[nPos] == LINE_MARKER_FIRST && g_wSampleRing[0] == LINE_MARKER_SECOND)
                nMarker = nPos;
        } else {
            const int nLinear = std::min(nStarts, RING_SAMPLES - 1 - nPos);
            const int k = FindLineMarker(g_wSampleRing + nPos, nLinear);
            nExamined = k < 0 ? nLinear : k + 1;
            nMarker = k < 0 ? -1 : nPos + k;
        }
        nStarts -= nExamined;
        nPos = RingPos(nPos + nExamined);
        if (nMarker < 0)
            continue;
        if (bOpened) {
            StoreLine(nLineStart, RingPos(nMarker - nLineStart));
            bCompleted = true;
        }
        m_nReadPos = nMarker;
        bOpened = true;
        nLineStart = RingPos(nMarker + 2);
    }
    if (!bOpened)
        m_nReadPos = nPos;
    return bCompleted;
}

bool CAcquisition::FetchAllReadyData() {
    m_bFetchUnfinished = false;
    if (m_nCaptureToFileLines != 0)
        return false;
    int nTotal = 0;
    if (!FetchSource().TORVGetTotalCaptureBytes(&nTotal)) {
        m_bFetchUnfinished = true; // the next tick asks again
        return false;
    }

    // More than half the ring is taken in pieces, each framed and recorded before
    // the next one lands, so that no ready sample is overwritten unseen.
    const auto counted = m_pfnNow(); // what was ready at this moment is taken
    const auto deadline = counted + FETCH_TIME_BUDGET;
    int nRemaining = nTotal & 0x3FFFFFFE;
    bool bAnyPiece = false;
    bool bCompleted = false;
    do {
        const int nPiece = std::min(nRemaining, FETCH_PIECE_BYTES);
        const int nWriteBefore = m_nWritePos;
        const bool bTaken = CapturePiece(nPiece);
        // A wrapped piece whose second call failed has recorded its first
        // half: it is framed now, as the next fetch may never come.
        if (bTaken || m_nWritePos != nWriteBefore) {
            bAnyPiece = true;
            bCompleted = FrameLines() || bCompleted;
        }
        if (!bTaken)
            break;
        nRemaining -= nPiece;
    } while (nRemaining > 0 && m_pfnNow() < deadline);
    m_bFetchUnfinished = nRemaining > 0;
    FlushRecording();
    if (!bAnyPiece)
        return false;
    m_streamStats.OnFetched(counted);
    PostCounters();
    return bCompleted;
}
