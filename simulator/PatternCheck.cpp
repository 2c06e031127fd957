/*
 * Splits a sample stream into lines and tallies them. Feed counts the samples and cuts lines
 * either at markers or at a fixed width. Append gathers each line, and CheckLine judges it by
 * length, content and running number. Result adds the still open line to the tally.
 */
#include "PatternCheck.h"

#include "TestPattern.h"

#include <algorithm>
#include <fstream>

namespace {
constexpr uint16_t kMarkerFirst = 0xAAAA;
constexpr uint16_t kMarkerSecond = 0x5555;
} // namespace

CPatternCheck::CPatternCheck(int nUnmarkedWidth) : m_nUnmarkedWidth(nUnmarkedWidth) {
    m_line.reserve(kMaxLineSamples);
}

// Marker samples are counted here too.
void CPatternCheck::Feed(const uint16_t* pSamples, std::size_t nSamples) {
    m_result.nSamples += nSamples;
    if (m_nUnmarkedWidth > 0)
        FeedUnmarked(pSamples, nSamples);
    else
        FeedMarked(pSamples, nSamples);
}

void CPatternCheck::FeedUnmarked(const uint16_t* pSamples, std::size_t nSamples) {
    while (nSamples > 0) {
        // Takes only what completes the current width. Example: with width 256, pieces of 100 and
        // 200 close one line and leave 44 samples open.
        const std::size_t n = std::min<std::size_t>(
            nSamples, static_cast<std::size_t>(m_nUnmarkedWidth) - m_line.size());
        Append(pSamples, n);
        pSamples += n;
        nSamples -= n;
        if (m_line.size() == static_cast<std::size_t>(m_nUnmarkedWidth))
            CheckLine();
    }
}

// A 0xAAAA at the end of a piece waits for the next piece to tell whether it
// begins a marker.
void CPatternCheck::FeedMarked(const uint16_t* pSamples, std::size_t nSamples) {
    if (nSamples == 0)
        return;
    std::size_t i = 0;
    if (m_bPendingFirst) {
        m_bPendingFirst = false;
        // The held 0xAAAA and this sample form a marker; otherwise the held sample was ordinary
        // and joins the line.
        if (pSamples[0] == kMarkerSecond) {
            i = 1;
            CheckLine();
        } else {
            Append(&kMarkerFirst, 1);
        }
    }
    std::size_t nRunStart = i;
    for (; i + 1 < nSamples; ++i) {
        if (pSamples[i] != kMarkerFirst || pSamples[i + 1] != kMarkerSecond)
            continue;
        Append(pSamples + nRunStart, i - nRunStart);
        CheckLine();
        // Steps over the marker's second sample so that it cannot start another pair.
        ++i;
        nRunStart = i + 1;
    }
    std::size_t nRunEnd = nSamples;
    if (nRunStart < nSamples && pSamples[nSamples - 1] == kMarkerFirst) {
        m_bPendingFirst = true;
        --nRunEnd;
    }
    if (nRunStart < nRunEnd)
        Append(pSamples + nRunStart, nRunEnd - nRunStart);
}

void CPatternCheck::Append(const uint16_t* pSamples, std::size_t nSamples) {
    m_nLineSamples += nSamples;
    // Keeps at most kMaxLineSamples but counts the full length, so a longer line is judged by its
    // true length.
    const std::size_t nKept = std::min(nSamples, kMaxLineSamples - m_line.size());
    m_line.insert(m_line.end(), pSamples, pSamples + nKept);
}

// Called at a marker (marked streams) or when a line is full (unmarked).
void CPatternCheck::CheckLine() {
    const uint64_t nLength = m_nLineSamples;
    // In a marked stream the first marker only closes the head, the samples that came before it.
    const bool bWhole = m_nUnmarkedWidth > 0 || m_bOpened;
    m_bOpened = true;
    m_nLineSamples = 0;
    if (!bWhole) {
        m_result.nHeadSamples += nLength;
        m_line.clear();
        return;
    }
    const bool bWidthOk = m_nUnmarkedWidth > 0 ? nLength == static_cast<uint64_t>(m_nUnmarkedWidth)
                                               : nLength == 256 || nLength == 512;
    // The width test runs first, so for a marked stream IsPatternLine only sees 256 or 512 kept
    // samples.
    if (!bWidthOk || !IsPatternLine(m_line.data(), static_cast<int>(nLength))) {
        ++m_result.nDamagedLines;
        m_line.clear();
        return;
    }
    const uint32_t nNumber = PatternNumber(m_line.data());
    m_line.clear();
    ++m_result.nGoodLines;
    if (!m_bNumberSeen) {
        m_bNumberSeen = true;
        m_result.nFirstNumber = m_result.nLastNumber = nNumber;
        return;
    }
    // Numbers wrap at 2^32: a step of half of that or more goes backwards.
    const uint32_t nStep = nNumber - m_result.nLastNumber;
    // Example: last 10, new 13 gives a step of 3 and 2 lost. New 10 or 5 gives 0 or 2^32 - 5, both
    // counted as repeated, and 10 stays the highest. Last 0xFFFFFFFF, new 0 gives a step of 1.
    if (nStep == 0 || nStep >= 0x80000000u) {
        ++m_result.nRepeatedLines;
        return;
    }
    m_result.nLostLines += nStep - 1;
    m_result.nLastNumber = nNumber;
}

PatternCheckResult CPatternCheck::Result() const {
    PatternCheckResult result = m_result;
    // A held 0xAAAA still counts as a tail sample.
    result.nTailSamples = m_nLineSamples + (m_bPendingFirst ? 1 : 0);
    if (!m_bOpened && m_nUnmarkedWidth == 0) {
        result.nHeadSamples += result.nTailSamples; // no marker yet: all of it comes first
        result.nTailSamples = 0;
    }
    return result;
}

bool FeedFile(CPatternCheck& check, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::vector<uint16_t> buffer(1 << 20);
    bool bWholeSamples = true;
    while (in) {
        in.read(reinterpret_cast<char*>(buffer.data()),
                static_cast<std::streamsize>(buffer.size() * 2));
        const auto nRead = static_cast<std::size_t>(in.gcount());
        check.Feed(buffer.data(), nRead / 2);
        bWholeSamples = bWholeSamples && nRead % 2 == 0;
    }
    // eof tells a read to the end apart from a stream error. Feed gets nRead / 2 samples, so an
    // odd last byte is never fed.
    return in.eof() && bWholeSamples;
}
