/*
 * Fills a TorvApi with two static functions that the core calls: one to ask how many bytes are
 * ready and one to have them delivered. They take no context, so each reaches the playback
 * constructed last among those still alive, through g_playbacks. ReadyBytes caps the offer at the
 * end of the current file and at the pacing callback. Deliver reads exactly the bytes asked for
 * into the core's buffer and feeds them to the tally and to m_onSamples. After the stream moves,
 * Restart clears the error and the tally, and FramingProblem compares the core's framing with the
 * tally.
 */
#include "RecordingPlayback.h"
#include "Acquisition.h"
#include "StreamHealthText.h"

#include <algorithm>
#include <vector>

namespace {
// The library's functions are plain C: they reach the newest playback alive.
std::vector<CRecordingPlayback*> g_playbacks;
} // namespace

std::chrono::steady_clock::time_point StillClock() {
    return {};
}

CRecordingPlayback::CRecordingPlayback(CRecordingStream& stream, int nOfferBytes)
    : m_stream(stream), m_nOfferBytes(nOfferBytes & ~1) {
    m_api.TORVGetTotalCaptureBytes = &ReadyBytes;
    m_api.TORVCaptureBuffer = &Deliver;
    g_playbacks.push_back(this);
}

CRecordingPlayback::~CRecordingPlayback() {
    std::erase(g_playbacks, this);
}

TORVBOOL CRecordingPlayback::ReadyBytes(int* pnBytes) {
    const CRecordingPlayback& p = *g_playbacks.back();
    uint64_t nReady = std::min<uint64_t>(p.m_nOfferBytes, p.m_stream.BytesToFileEnd());
    if (p.m_pacing)
        nReady = std::min(nReady, p.m_pacing() & ~uint64_t{1});
    *pnBytes = static_cast<int>(nReady);
    // Once a delivery has failed, every later ReadyBytes reports failure until Restart.
    return p.m_strError.empty();
}

TORVBOOL CRecordingPlayback::Deliver(void* pBuffer, int nBytes) {
    CRecordingPlayback& p = *g_playbacks.back();
    if (nBytes < 0 || static_cast<uint64_t>(nBytes) > p.m_stream.RemainingBytes() ||
        !p.m_stream.Read(pBuffer, static_cast<std::size_t>(nBytes), p.m_strError)) {
        if (p.m_strError.empty())
            p.m_strError = "the fetch asked for more than the recording holds";
        if (p.m_onFailure)
            p.m_onFailure();
        return false;
    }
    const auto* pSamples = static_cast<const uint16_t*>(pBuffer);
    p.m_tally.Feed(pSamples, static_cast<std::size_t>(nBytes) / 2);
    if (p.m_onSamples)
        p.m_onSamples(pSamples, static_cast<std::size_t>(nBytes) / 2);
    return true;
}

void CRecordingPlayback::Restart() {
    m_strError.clear();
    m_tally = CMarkerTally();
}

std::string CRecordingPlayback::FramingProblem(uint64_t nLines, uint64_t nLineSamples) const {
    if (nLines == m_tally.Lines() && nLineSamples == m_tally.LineSamples())
        return {};
    return "the fetch framed " + GroupedNumber(nLines) + " lines of " +
           GroupedNumber(nLineSamples) + " samples where the recording holds " +
           GroupedNumber(m_tally.Lines()) + " of " + GroupedNumber(m_tally.LineSamples());
}
