#include "RecordingPlayer.h"
#include "Acquisition.h"
#include "LineMarker.h"
#include "StreamHealthText.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>

namespace {

constexpr uint64_t kIndexStride = 1024;
constexpr std::size_t kScanSamples = 1 << 20;
// A fetch offers at most this much; its time budget takes what it can.
constexpr int kOfferBytes = 64 << 20;
// The longest stretch from one marker to the next (or to the end) that the
// core frames: it takes the ring in halves, and a longer line could be
// overwritten before its end arrives.
constexpr uint64_t kLongestStretch = RING_SAMPLES / 2 - 3;

// Reads the stream from sample nSample on and tells onMarker where each marker
// is, until it answers false or the stream ends; false with a reason when a
// read fails. A marker split between two reads is found through the sample
// carried over.
template <class OnMarker>
bool ScanMarkers(CRecordingStream& stream, uint64_t nSample, OnMarker onMarker,
                 std::string& strError) {
    if (!stream.Seek(nSample * 2, strError))
        return false;
    std::vector<uint16_t> chunk(kScanSamples + 1);
    bool bCarry = false;
    while (stream.RemainingBytes() > 0) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<uint64_t>(kScanSamples, stream.RemainingBytes() / 2));
        if (!stream.Read(chunk.data() + 1, n * 2, strError))
            return false;
        const uint16_t* p = bCarry ? chunk.data() : chunk.data() + 1;
        const int nStarts = static_cast<int>(bCarry ? n : n - 1);
        const uint64_t nBase = bCarry ? nSample - 1 : nSample;
        for (int k = 0; k < nStarts;) {
            const int nFound = FindLineMarker(p + k, nStarts - k);
            if (nFound < 0)
                break;
            if (!onMarker(nBase + static_cast<uint64_t>(k + nFound)))
                return true;
            k += nFound + 2;
        }
        chunk[0] = chunk[n];
        bCarry = true;
        nSample += n;
    }
    return true;
}

// Seconds of a journal's UTC time, "2026-12-14T17:30:37.123Z".
std::optional<double> JournalSeconds(const std::string& strTime) {
    std::tm t{};
    double dSeconds = 0;
    if (std::sscanf(strTime.c_str(), "%d-%d-%dT%d:%d:%lfZ", &t.tm_year, &t.tm_mon, &t.tm_mday,
                    &t.tm_hour, &t.tm_min, &dSeconds) != 6)
        return std::nullopt;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<double>(timegm(&t)) + dSeconds;
}

} // namespace

bool CRecordingPlayer::Open(const std::vector<std::string>& operands, std::string& strError) {
    if (!m_stream.Open(operands, strError))
        return false;
    const auto odd = m_stream.OddSizedFiles();
    if (!odd.empty()) {
        strError = odd.front().string() + " is damaged: it ends inside a sample";
        return false;
    }
    if (!FindLines(strError))
        return false;
    ReadJournal();
    m_playback.emplace(m_stream, kOfferBytes);
    m_playback->m_pacing = [this] { return PacedBytes(); };
    return SeekToLine(1, strError);
}

// One pass over the whole recording.
bool CRecordingPlayer::FindLines(std::string& strError) {
    uint64_t nLast = 0; // the last marker's sample
    bool bStretch = false;
    const bool bRead = ScanMarkers(
        m_stream, 0,
        [&](uint64_t nMarker) {
            if (m_nLines > 0 && nMarker - nLast > kLongestStretch)
                return !(bStretch = true);
            if (m_nLines % kIndexStride == 0)
                m_index.push_back(nMarker * 2);
            ++m_nLines;
            nLast = nMarker;
            return true;
        },
        strError);
    if (!bRead)
        return false;
    const std::string strName = m_stream.Files().front().path.string();
    if (m_nLines == 0) {
        strError = strName + " is no recording: it holds no line marker (0xAAAA 0x5555)";
        return false;
    }
    if (bStretch || m_stream.TotalBytes() / 2 - nLast > kLongestStretch) {
        strError = strName + " is damaged: more than " + GroupedNumber(kLongestStretch) +
                   " samples without a line marker after line " + GroupedNumber(m_nLines);
        return false;
    }
    m_dBytesPerLine = static_cast<double>(m_stream.TotalBytes() - m_index.front()) /
                      static_cast<double>(m_nLines);
    return true;
}

// The journal's first and last events tell the rate the lines were recorded at.
void CRecordingPlayer::ReadJournal() {
    const auto path = JournalPathFor(m_stream.Files().front().path);
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return;
    if (!::ReadJournal(path, m_journal, m_strJournalProblem))
        return;
    const auto& events = m_journal.events;
    if (events.size() < 2)
        return;
    const auto first = JournalSeconds(events.front().strTime);
    const auto last = JournalSeconds(events.back().strTime);
    if (first && last && *last > *first && events.back().nLine > events.front().nLine)
        SetLineRate(static_cast<double>(events.back().nLine - events.front().nLine) /
                    (*last - *first));
}

std::vector<const JournalEvent*> CRecordingPlayer::TakeJournalEvents() {
    const uint64_t nFramed = AtEnd() ? m_nLines : Position() - 1;
    std::vector<const JournalEvent*> reached;
    const auto& events = m_journal.events;
    for (; m_nNextEvent < events.size() && events[m_nNextEvent].nLine <= nFramed; ++m_nNextEvent)
        reached.push_back(&events[m_nNextEvent]);
    return reached;
}

uint64_t CRecordingPlayer::Position() const {
    return m_nBaseLine - 1 + std::max<uint64_t>(m_playback->Markers().nCount, 1);
}

void CRecordingPlayer::Play() {
    if (m_bPlaying)
        return;
    m_bPlaying = true;
    Anchor();
}

void CRecordingPlayer::Pause() {
    m_bPlaying = false;
}

void CRecordingPlayer::SetSpeed(double dFactor) {
    m_dSpeed = dFactor;
    Anchor();
}

void CRecordingPlayer::SetLineRate(double dLinesPerSecond) {
    if (dLinesPerSecond > 0)
        m_dLineRate = dLinesPerSecond;
    Anchor();
}

void CRecordingPlayer::Anchor() {
    m_anchorTime = m_pfnNow();
    m_nAnchorOffset = m_stream.Offset();
}

// A line's marker is found from the nearest indexed marker before it.
bool CRecordingPlayer::SeekToLine(uint64_t nLine, std::string& strError) {
    nLine = std::clamp<uint64_t>(nLine, 1, m_nLines);
    const uint64_t nEntry = (nLine - 1) / kIndexStride;
    uint64_t nToSkip = nLine - 1 - nEntry * kIndexStride; // markers after the entry's
    uint64_t nOffset = m_index[nEntry];
    if (nToSkip > 0 && !ScanMarkers(
                           m_stream, nOffset / 2 + 2,
                           [&](uint64_t nMarker) {
                               nOffset = nMarker * 2;
                               return --nToSkip > 0;
                           },
                           strError))
        return false;
    if (!m_stream.Seek(nOffset, strError))
        return false;
    m_playback->Restart();
    m_nBaseLine = nLine;
    // From here the events written once line nLine - 1 was whole.
    const auto& events = m_journal.events;
    m_nNextEvent = static_cast<std::size_t>(
        std::lower_bound(events.begin(), events.end(), nLine - 1,
                         [](const JournalEvent& e, uint64_t n) { return e.nLine < n; }) -
        events.begin());
    Anchor();
    return true;
}

uint64_t CRecordingPlayer::PacedBytes() const {
    if (!m_bPlaying)
        return 0;
    if (m_dSpeed == PLAYBACK_AS_FAST_AS_POSSIBLE)
        return std::numeric_limits<uint64_t>::max();
    const double dSeconds = std::chrono::duration<double>(m_pfnNow() - m_anchorTime).count();
    const double dBytes = dSeconds * m_dLineRate * m_dSpeed * m_dBytesPerLine;
    const uint64_t nUntil = m_nAnchorOffset + static_cast<uint64_t>(std::max(dBytes, 0.0));
    return nUntil > m_stream.Offset() ? nUntil - m_stream.Offset() : 0;
}
