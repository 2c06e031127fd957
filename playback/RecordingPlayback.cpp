#include "RecordingPlayback.h"
#include "Acquisition.h"
#include "LineMarker.h"
#include "StreamHealthText.h"

#include <algorithm>

namespace {
// The library's functions are plain C: they reach the playback through this.
CRecordingPlayback* g_pPlayback = nullptr;
} // namespace

std::chrono::steady_clock::time_point StillClock() {
    return {};
}

CRecordingPlayback::CRecordingPlayback(CRecordingStream& stream, int nOfferBytes)
    : m_stream(stream), m_nOfferBytes(nOfferBytes & ~1) {
    m_api.TORVGetTotalCaptureBytes = &ReadyBytes;
    m_api.TORVCaptureBuffer = &Deliver;
    g_pPlayback = this;
}

// A newer playback has taken the library's functions over: they stay its.
CRecordingPlayback::~CRecordingPlayback() {
    if (g_pPlayback == this)
        g_pPlayback = nullptr;
}

TORVBOOL CRecordingPlayback::ReadyBytes(int* pnBytes) {
    const CRecordingPlayback& p = *g_pPlayback;
    uint64_t nReady = std::min<uint64_t>(p.m_nOfferBytes, p.m_stream.RemainingBytes());
    if (p.m_pacing)
        nReady = std::min(nReady, p.m_pacing() & ~uint64_t{1});
    *pnBytes = static_cast<int>(nReady);
    return p.m_strError.empty();
}

TORVBOOL CRecordingPlayback::Deliver(void* pBuffer, int nBytes) {
    CRecordingPlayback& p = *g_pPlayback;
    if (nBytes < 0 || static_cast<uint64_t>(nBytes) > p.m_stream.RemainingBytes() ||
        !p.m_stream.Read(pBuffer, static_cast<std::size_t>(nBytes), p.m_strError)) {
        if (p.m_strError.empty())
            p.m_strError = "the fetch asked for more than the recording holds";
        return false;
    }
    const auto* pSamples = static_cast<const uint16_t*>(pBuffer);
    p.TallyMarkers(pSamples, static_cast<std::size_t>(nBytes) / 2);
    if (p.m_onSamples)
        p.m_onSamples(pSamples, static_cast<std::size_t>(nBytes) / 2);
    return true;
}

void CRecordingPlayback::Restart() {
    m_strError.clear();
    m_markers = {};
    m_nDelivered = 0;
    m_wLast = 0;
}

void CRecordingPlayback::AddMarker(uint64_t nPos) {
    if (m_markers.nCount++ == 0)
        m_markers.nFirst = nPos;
    m_markers.nLast = nPos;
}

// Pairs cannot overlap (0xAAAA is not 0x5555), so each is found once.
void CRecordingPlayback::TallyMarkers(const uint16_t* pSamples, std::size_t nSamples) {
    if (nSamples == 0)
        return;
    if (m_nDelivered > 0 && m_wLast == LINE_MARKER_FIRST && pSamples[0] == LINE_MARKER_SECOND)
        AddMarker(m_nDelivered - 1);
    const int nStarts = static_cast<int>(nSamples - 1); // a delivery fits the ring
    for (int k = 0; k < nStarts;) {
        const int nFound = FindLineMarker(pSamples + k, nStarts - k);
        if (nFound < 0)
            break;
        AddMarker(m_nDelivered + static_cast<uint64_t>(k + nFound));
        k += nFound + 2;
    }
    m_wLast = pSamples[nSamples - 1];
    m_nDelivered += nSamples;
}

std::string CRecordingPlayback::FramingProblem(uint64_t nLines, uint64_t nLineSamples) const {
    const DeliveredMarkers& m = m_markers;
    const uint64_t nExpectedLines = m.nCount == 0 ? 0 : m.nCount - 1;
    const uint64_t nExpectedSamples = m.nCount == 0 ? 0 : m.nLast - m.nFirst - 2 * nExpectedLines;
    if (nLines == nExpectedLines && nLineSamples == nExpectedSamples)
        return {};
    return "the fetch framed " + GroupedNumber(nLines) + " lines of " +
           GroupedNumber(nLineSamples) + " samples where the recording holds " +
           GroupedNumber(nExpectedLines) + " of " + GroupedNumber(nExpectedSamples) +
           ": a stretch without a marker is longer than the fetch's ring (" +
           GroupedNumber(RING_SAMPLES) + " samples)";
}
