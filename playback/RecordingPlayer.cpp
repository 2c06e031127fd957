#include "RecordingPlayer.h"
#include "StreamHealthText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint64_t kIndexStride = 1024;
constexpr uint64_t kIndexBytes = 4 << 20;
constexpr std::size_t kScanSamples = 1 << 20;
// A fetch offers at most this much; its time budget takes what it can.
constexpr int kOfferBytes = 64 << 20;
// A seek hands over the lines before the one sought as far as these bytes
// reach, short of the line store's slots: a screenful, in a few milliseconds.
constexpr uint64_t kFillBytes = 16 << 20;

// Feeds tally the stream from byte nOffset on, a chunk at a time, until
// bDone() or the stream ends; false with a reason when a read fails.
template <class Done>
bool Scan(CRecordingStream& stream, uint64_t nOffset, CMarkerTally& tally, Done bDone,
          std::string& strError) {
    if (!stream.Seek(nOffset, strError))
        return false;
    std::vector<uint16_t> chunk(kScanSamples);
    while (stream.RemainingBytes() > 0 && !bDone()) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<uint64_t>(kScanSamples, stream.RemainingBytes() / 2));
        if (!stream.Read(chunk.data(), n * 2, strError))
            return false;
        tally.Feed(chunk.data(), n);
    }
    return true;
}

} // namespace

bool CRecordingPlayer::Open(const std::vector<std::string>& operands, std::string& strError) {
    return Index(operands, strError) && Start(strError);
}

bool CRecordingPlayer::Index(const std::vector<std::string>& operands, std::string& strError) {
    if (!m_stream.Open(operands, strError))
        return false;
    const CMarkerTally none;
    if (!m_stream.OddSizedFiles().empty()) {
        strError = RecordingFault(m_stream, none, false);
        return false;
    }
    std::error_code error;
    const auto journalPath = m_stream.Files().empty()
                                 ? std::filesystem::path()
                                 : JournalPathFor(m_stream.Files().front().path);
    const uint64_t nJournalBytes = std::filesystem::exists(journalPath, error)
                                       ? std::filesystem::file_size(journalPath, error)
                                       : 0;
    m_nBytesToIndex = m_stream.TotalBytes() + (error ? 0 : nJournalBytes);
    if (!FindLines(strError))
        return false;
    // A journal that cannot be read is said, and the recording plays without it.
    if (!m_journal.Index(journalPath, m_nFirstRecordingLines, m_bCancel, m_nJournalBytesRead,
                         m_strJournalProblem) &&
        m_bCancel) {
        strError = "cancelled";
        return false;
    }
    return true;
}

// One pass over the whole recording.
bool CRecordingPlayer::FindLines(std::string& strError) {
    // The journal beside the first file is for the files up to the next one
    // with a journal of its own.
    std::vector<uint64_t> places;
    uint64_t nSamples = 0;
    const auto& files = m_stream.Files();
    for (std::size_t i = 1; i < files.size() && places.empty(); ++i) {
        nSamples += files[i - 1].nBytes / 2;
        std::error_code error;
        if (std::filesystem::exists(JournalPathFor(files[i].path), error))
            places.push_back(nSamples);
    }
    CMarkerTally tally(places);
    tally.m_onMarker = [&](uint64_t nPos) {
        const uint64_t nMarker = tally.Markers();
        if (m_index.empty() || nMarker - m_index.back().nMarker >= kIndexStride ||
            nPos * 2 - m_index.back().nOffset >= kIndexBytes)
            m_index.push_back({nMarker, nPos * 2});
    };
    const bool bRead = Scan(
        m_stream, 0, tally,
        [&] {
            m_nIndexedBytes = m_stream.Offset();
            if (m_onIndexStep)
                m_onIndexStep();
            return m_bCancel.load();
        },
        strError);
    m_nIndexedBytes = m_stream.Offset();
    if (!bRead)
        return false;
    if (m_bCancel) {
        strError = "cancelled";
        return false;
    }
    strError = RecordingFault(m_stream, tally, true);
    if (!strError.empty())
        return false;
    m_nLines = tally.Lines();
    m_nFirstRecordingLines =
        places.empty() ? m_nLines : std::max<uint64_t>(tally.MarkersBefore(0), 1) - 1;
    m_dBytesPerLine = static_cast<double>(2 * (tally.LastMarker() - tally.FirstMarker())) /
                      static_cast<double>(m_nLines);
    return true;
}

bool CRecordingPlayer::Start(std::string& strError) {
    m_playback.emplace(m_stream, kOfferBytes);
    m_playback->m_pacing = [this] { return PacedBytes(); };
    m_playback->m_onFailure = [this] {
        if (m_onReadFailure)
            m_onReadFailure();
    };
    if (m_journal.LineRate())
        SetLineRate(*m_journal.LineRate());
    return SeekToLine(1, strError);
}

std::vector<std::string> CRecordingPlayer::TakeJournalEvents() {
    return m_journal.Take(Position(), AtEnd());
}

uint64_t CRecordingPlayer::Position() const {
    return m_nBaseLine - 1 + m_playback->Tally().Lines();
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
    if (dLinesPerSecond > 0 && std::isfinite(dLinesPerSecond))
        m_dLineRate = dLinesPerSecond;
    Anchor();
}

void CRecordingPlayer::Anchor() {
    m_anchorTime = m_pfnNow();
    m_nAnchorOffset = std::max(m_stream.Offset(), m_nFillUntil);
}

bool CRecordingPlayer::MarkerOffset(uint64_t nMarker, uint64_t& nOffset, std::string& strError) {
    const auto after =
        std::upper_bound(m_index.begin(), m_index.end(), nMarker,
                         [](uint64_t n, const IndexEntry& entry) { return n < entry.nMarker; });
    const IndexEntry& entry = *std::prev(after); // the first entry is marker 1
    bool bFound = false;
    CMarkerTally tally;
    tally.m_onMarker = [&](uint64_t nPos) {
        if (!bFound && entry.nMarker + tally.Markers() - 1 == nMarker) {
            nOffset = entry.nOffset + nPos * 2;
            bFound = true;
        }
    };
    if (!Scan(
            m_stream, entry.nOffset, tally, [&] { return bFound; }, strError))
        return false;
    if (!bFound)
        strError = RecordingName(m_stream) + " changed since it was opened: line marker " +
                   GroupedNumber(nMarker) + " is no longer there";
    return bFound;
}

// As many lines before nLine as the line store holds, short of kFillBytes
// before the index entry of nLine.
uint64_t CRecordingPlayer::FillStart(uint64_t nLine) const {
    const uint64_t nFirstKept = nLine >= LINE_STORE_SLOTS ? nLine - (LINE_STORE_SLOTS - 1) : 1;
    const auto atLine =
        std::prev(std::upper_bound(m_index.begin(), m_index.end(), nLine,
                                   [](uint64_t n, const IndexEntry& e) { return n < e.nMarker; }));
    const auto near = std::find_if(m_index.begin(), atLine, [&](const IndexEntry& e) {
        return e.nOffset + kFillBytes >= atLine->nOffset;
    });
    return std::max(nFirstKept, near->nMarker);
}

bool CRecordingPlayer::SeekToLine(uint64_t nLine, std::string& strError) {
    nLine = std::clamp<uint64_t>(nLine, 1, m_nLines);
    const uint64_t nFirst = FillStart(nLine);
    uint64_t nStart = 0;
    uint64_t nEnd = 0;
    const uint64_t nWasAt = m_stream.Offset();
    if (!MarkerOffset(nFirst, nStart, strError) || !MarkerOffset(nLine + 1, nEnd, strError) ||
        !m_stream.Seek(nStart, strError)) {
        std::string strIgnored; // the next read says what is wrong there
        m_stream.Seek(nWasAt, strIgnored);
        return false;
    }
    m_playback->Restart();
    m_nBaseLine = nFirst;
    m_nFillUntil = nEnd + 4; // line nLine is framed once the marker after it is whole
    // The events written while line nLine was being recorded, and on.
    if (!m_journal.Seek(nLine - 1, strError))
        return false;
    Anchor();
    return true;
}

uint64_t CRecordingPlayer::PacedBytes() const {
    const uint64_t nOffset = m_stream.Offset();
    if (nOffset < m_nFillUntil)
        return m_nFillUntil - nOffset;
    if (!m_bPlaying)
        return 0;
    if (m_dSpeed == PLAYBACK_AS_FAST_AS_POSSIBLE)
        return std::numeric_limits<uint64_t>::max();
    const double dSeconds = std::chrono::duration<double>(m_pfnNow() - m_anchorTime).count();
    // Far beyond any recording, and well inside the integers.
    const double dBytes = dSeconds * m_dLineRate * m_dSpeed * m_dBytesPerLine;
    const uint64_t nUntil =
        m_nAnchorOffset + (dBytes > 0 ? static_cast<uint64_t>(std::min(dBytes, 1e18)) : 0);
    return nUntil > nOffset ? nUntil - nOffset : 0;
}
