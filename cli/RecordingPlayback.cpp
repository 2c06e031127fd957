/*
 * Plays a recording back to the acquisition core through two plain C functions placed in a TorvApi
 * table. The core asks ReadyBytes how much it may fetch, then calls Deliver, which reads exactly
 * that many bytes from the stream into the core's buffer and passes them on as samples. The static
 * functions reach the playback through the global pointer that the constructor sets and the
 * destructor clears.
 */
#include "RecordingPlayback.h"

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

CRecordingPlayback::~CRecordingPlayback() {
    g_pPlayback = nullptr;
}

TORVBOOL CRecordingPlayback::ReadyBytes(int* pnBytes) {
    const CRecordingPlayback& p = *g_pPlayback;
    *pnBytes = static_cast<int>(std::min<uint64_t>(p.m_nOfferBytes, p.m_stream.RemainingBytes()));
    // Once a delivery has failed, every later query reports failure.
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
    if (p.m_onSamples)
        p.m_onSamples(static_cast<const uint16_t*>(pBuffer), static_cast<std::size_t>(nBytes) / 2);
    return true;
}
