// A recording handed to the acquisition core as a device library hands over
// its stream in "All Ready Data": the ready bytes, then exactly those bytes,
// read from the files straight into the fetch's ring. So the core frames and
// stores the recording exactly as it would have the device's data.
#pragma once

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
    // At most nOfferBytes are ready at each fetch. One playback at a time.
    CRecordingPlayback(CRecordingStream& stream, int nOfferBytes);
    CRecordingPlayback(const CRecordingPlayback&) = delete;
    CRecordingPlayback& operator=(const CRecordingPlayback&) = delete;
    ~CRecordingPlayback();

    const TorvApi& Api() const { return m_api; }
    void SetOfferBytes(int nOfferBytes) { m_nOfferBytes = nOfferBytes & ~1; }
    bool AtEnd() const { return m_stream.RemainingBytes() == 0; }
    // Why the last delivery failed; empty while none has.
    const std::string& Error() const { return m_strError; }

    // Sees every sample delivered, in order (the pattern check).
    std::function<void(const uint16_t*, std::size_t)> m_onSamples;

private:
    static TORVBOOL ReadyBytes(int* pnBytes);
    static TORVBOOL Deliver(void* pBuffer, int nBytes);

    CRecordingStream& m_stream;
    int m_nOfferBytes;
    TorvApi m_api;
    std::string m_strError;
};
