#include "LineCollector.h"
#include "Acquisition.h"
#include "RecordingPlayback.h"

#include <algorithm>

namespace {

// A line takes 4 bytes at least (its marker pair), so a fetch offered this
// much stores no more lines than the store has slots: none is overwritten
// before it is seen.
constexpr int kCollectOfferBytes = LINE_STORE_SLOTS * 4;
constexpr int kSkipOfferBytes = 32 << 20;

} // namespace

std::optional<uint64_t> CollectLines(CRecordingStream& stream, uint64_t nFirst, uint64_t nCount,
                                     const std::function<void(const StoredLine&)>& onLine,
                                     std::string& strError) {
    // The framing rule the window plays by, on as much as is read.
    strError = RecordingFault(stream, CMarkerTally(), false);
    if (!strError.empty())
        return std::nullopt;
    CRecordingPlayback playback(stream, kCollectOfferBytes);
    CAcquisition acq(playback.Api());
    acq.m_pfnNow = &StillClock;
    const uint64_t nLast = nFirst + nCount - 1;
    uint64_t nSeen = 0; // lines framed so far
    while (nSeen < nLast && !playback.AtEnd() && playback.Error().empty()) {
        // Far before the first line wanted, whole lumps go by at once.
        const uint64_t nBefore = nFirst - 1 - std::min(nSeen, nFirst - 1);
        playback.SetOfferBytes(static_cast<int>(
            std::clamp<uint64_t>(4 * nBefore, kCollectOfferBytes, kSkipOfferBytes)));
        acq.FetchAllReadyData();
        // A line the core lost would shift the numbers of all after it.
        strError = RecordingFault(stream, playback.Tally(), false);
        if (strError.empty())
            strError =
                playback.FramingProblem(acq.m_streamStats.Lines(), acq.m_streamStats.LineSamples());
        if (!strError.empty())
            return std::nullopt;
        // The line count grows by one per line: 64 bits of it are the lines framed.
        const uint64_t nNow =
            nSeen + static_cast<uint32_t>(acq.m_nLineCount - static_cast<uint32_t>(nSeen));
        for (uint64_t n = std::max(nSeen + 1, nFirst); n <= std::min(nNow, nLast); ++n) {
            const int nSlot =
                ((acq.m_nLineIndex - 1 - static_cast<int>(nNow - n)) % LINE_STORE_SLOTS +
                 LINE_STORE_SLOTS) %
                LINE_STORE_SLOTS;
            StoredLine line;
            line.nNumber = g_dwLineNumber[nSlot];
            line.pSamples = g_wLineStore[nSlot];
            line.nLength = g_nLineLength[nSlot];
            line.nStored = std::clamp(line.nLength, 0, LINE_SLOT_SAMPLES);
            onLine(line);
        }
        nSeen = nNow;
    }
    if (!playback.Error().empty()) {
        strError = playback.Error();
        return std::nullopt;
    }
    if (playback.AtEnd()) {
        strError = RecordingFault(stream, playback.Tally(), true);
        if (!strError.empty())
            return std::nullopt;
    }
    return std::min(nSeen, nLast);
}

std::string BeyondTheEnd(uint64_t nLines, uint64_t nAsked) {
    return "the recording has " + std::to_string(nLines) + " lines, line " +
           std::to_string(nAsked) + " was asked for";
}
