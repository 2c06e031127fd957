#include "LineMarker.h"
#include "StreamHealthText.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

int FindLineMarker(const uint16_t* p, int nStarts) {
    int k = 0;
#if defined(__SSE2__)
    // Eight pair starts at a time: a marker is rare, so most blocks are passed
    // with two loads, two compares and one test.
    const __m128i first = _mm_set1_epi16(static_cast<short>(0xAAAA));
    const __m128i second = _mm_set1_epi16(static_cast<short>(0x5555));
    for (; k + 8 <= nStarts; k += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 1));
        const int nMask =
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, second)));
        if (nMask != 0)
            return k + __builtin_ctz(static_cast<unsigned>(nMask)) / 2;
    }
#endif
    for (; k < nStarts; ++k) {
        if (p[k] == 0xAAAA && p[k + 1] == 0x5555)
            return k;
    }
    return -1;
}

int CountLineMarkers(const uint16_t* p, int nSamples) {
    int nCount = 0;
    int k = 0;
#if defined(__SSE2__)
    // Sixteen samples at a time, comparing the first word only, which the
    // samples between markers hardly ever are: one test passes most blocks,
    // and the second word is looked at where the first matched.
    const __m128i first = _mm_set1_epi16(static_cast<short>(0xAAAA));
    for (; k + 17 <= nSamples; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 8));
        const __m128i hits = _mm_packs_epi16(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, first));
        for (unsigned nMask = static_cast<unsigned>(_mm_movemask_epi8(hits)); nMask != 0;
             nMask &= nMask - 1) {
            const int i = k + __builtin_ctz(nMask);
            nCount += p[i + 1] == 0x5555;
        }
    }
#endif
    for (; k < nSamples - 1; ++k)
        nCount += p[k] == 0xAAAA && p[k + 1] == 0x5555;
    return nCount;
}

namespace {

// A stretch without a marker, longer than a line can be, for a person: its
// length (or "more than" the most while it may go on) and after how many
// markers it lies.
std::string TooLongText(uint64_t nSamples, bool bWhole, uint64_t nMarkersBefore) {
    const std::string strMost = GroupedNumber(LONGEST_LINE_SAMPLES);
    const std::string strSamples = bWhole ? GroupedNumber(nSamples) : "more than " + strMost;
    const std::string strWhere = nMarkersBefore == 0 ? "before the first line marker"
                                 : nMarkersBefore == 1
                                     ? "after the first line marker"
                                     : "after line " + GroupedNumber(nMarkersBefore - 1);
    return "is damaged: " + strSamples + " samples without a line marker " + strWhere +
           (bWhole ? " (a line has at most " + strMost + ")" : "");
}

} // namespace

void CMarkerTally::Feed(const uint16_t* pSamples, std::size_t nSamples) {
    while (nSamples > 0) {
        std::size_t nRun = nSamples;
        const std::size_t nPlace = m_markersAtPlace.size();
        if (nPlace < m_places.size()) {
            if (m_places[nPlace] <= m_nSamples) {
                m_markersAtPlace.push_back(m_nMarkers);
                continue;
            }
            nRun =
                static_cast<std::size_t>(std::min<uint64_t>(nRun, m_places[nPlace] - m_nSamples));
        }
        FeedRun(pSamples, nRun);
        pSamples += nRun;
        nSamples -= nRun;
    }
}

// Pairs cannot overlap (0xAAAA is not 0x5555), so each is found once.
void CMarkerTally::FeedRun(const uint16_t* pSamples, std::size_t nSamples) {
    if (m_nSamples > 0 && m_wLast == LINE_MARKER_FIRST && pSamples[0] == LINE_MARKER_SECOND)
        AddMarker(m_nSamples - 1);
    for (std::size_t k = 0; k + 1 < nSamples;) {
        // FindLineMarker counts in ints: a long run is searched a ring at a time.
        const int nStarts = static_cast<int>(std::min<std::size_t>(nSamples - 1 - k, RING_SAMPLES));
        const int nFound = FindLineMarker(pSamples + k, nStarts);
        if (nFound < 0) {
            k += static_cast<std::size_t>(nStarts);
            continue;
        }
        AddMarker(m_nSamples + k + static_cast<std::size_t>(nFound));
        k += static_cast<std::size_t>(nFound) + 2;
    }
    m_wLast = pSamples[nSamples - 1];
    m_nSamples += nSamples;
}

void CMarkerTally::AddMarker(uint64_t nPos) {
    const uint64_t nStretch = nPos - (m_nMarkers > 0 ? m_nLast + 2 : 0);
    if (nStretch > LONGEST_LINE_SAMPLES && m_tooLong.nSamples == 0)
        m_tooLong = {nStretch, m_nMarkers};
    if (m_nMarkers++ == 0)
        m_nFirst = nPos;
    m_nLast = nPos;
    if (m_onMarker)
        m_onMarker(nPos);
}

uint64_t CMarkerTally::LineSamples() const {
    return m_nMarkers > 1 ? m_nLast - m_nFirst - 2 * (m_nMarkers - 1) : 0;
}

uint64_t CMarkerTally::MarkersBefore(std::size_t nPlace) const {
    return nPlace < m_markersAtPlace.size() ? m_markersAtPlace[nPlace] : m_nMarkers;
}

std::string CMarkerTally::Fault(bool bEnded) const {
    if (bEnded && m_nSamples == 0)
        return "holds no samples";
    if (bEnded && m_nMarkers == 0)
        return "is no recording: it holds no line marker (0xAAAA 0x5555)";
    if (m_tooLong.nSamples != 0)
        return TooLongText(m_tooLong.nSamples, true, m_tooLong.nMarkersBefore);
    // The stretch after the last marker, whole or so far.
    const uint64_t nOpen = m_nSamples - (m_nMarkers > 0 ? m_nLast + 2 : 0);
    if (nOpen > LONGEST_LINE_SAMPLES)
        return TooLongText(nOpen, bEnded, m_nMarkers);
    if (bEnded && m_nMarkers == 1)
        return "holds no whole line: it has one line marker, and a line runs from one to the next";
    return {};
}
