#include "LineMarker.h"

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
