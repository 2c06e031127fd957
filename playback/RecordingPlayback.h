// A recording handed to the acquisition core as a device library hands over
// its stream in "All Ready Data": the ready bytes (no further than the end of
// the file being read), then exactly those bytes, read from the files straight
// into the fetch's ring. So the core frames and
// stores the recording exactly as it would have the device's data. The marker
// pairs delivered are tallied on the way, apart from the ring, so that what
// the recording holds by the framing rule is known beside what the core made
// of it.
#pragma once

#include "LineMarker.h"
#include "RecordingStream.h"
#include "TorvApi.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// A fetch clock that stands still: every fetch takes all it is offered.
std::chrono::steady_clock::time_point StillClock();

class CRecordingPlayback {
public:
    // At most nOfferBytes are ready at each fetch. The library's functions
    // reach the newest playback alive.
    CRecordingPlayback(CRecordingStream& stream, int nOfferBytes);
    CRecordingPlayback(const CRecordingPlayback&) = delete;
    CRecordingPlayback& operator=(const CRecordingPlayback&) = delete;
    ~CRecordingPlayback();

    const TorvApi& Api() const { return m_api; }
    void SetOfferBytes(int nOfferBytes) { m_nOfferBytes = nOfferBytes & ~1; }
    bool AtEnd() const { return m_stream.RemainingBytes() == 0; }
    // Why the last delivery failed; empty while none has.
    const std::string& Error() const { return m_strError; }

    // The stream was moved: the tally and the error start again from here.
    void Restart();

    // The samples delivered since the last restart, by the framing rule; its
    // places (MarkersBefore) may be set before the first delivery.
    CMarkerTally& Tally() { return m_tally; }
    const CMarkerTally& Tally() const { return m_tally; }
    // Why nLines lines of nLineSamples samples in all, framed from what was
    // delivered, are not the lines between its markers; empty when they are.
    std::string FramingProblem(uint64_t nLines, uint64_t nLineSamples) const;

    // Sees every sample delivered, in order (the pattern check).
    std::function<void(const uint16_t*, std::size_t)> m_onSamples;
    // The most bytes that may be ready now (a player's clock); none: no limit
    // beyond the offer.
    std::function<uint64_t()> m_pacing;
    // Told when a delivery fails: Error() says why.
    std::function<void()> m_onFailure;

private:
    static TORVBOOL ReadyBytes(int* pnBytes);
    static TORVBOOL Deliver(void* pBuffer, int nBytes);

    CRecordingStream& m_stream;
    int m_nOfferBytes;
    TorvApi m_api;
    std::string m_strError;
    CMarkerTally m_tally;
};
