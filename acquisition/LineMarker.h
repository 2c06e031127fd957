// Search for the line marker, the sample pair 0xAAAA 0x5555, and counting.
#pragma once

#include <cstdint>

inline constexpr uint16_t LINE_MARKER_FIRST = 0xAAAA;
inline constexpr uint16_t LINE_MARKER_SECOND = 0x5555;

// The first k in [0, nStarts) with p[k] == 0xAAAA and p[k + 1] == 0x5555, or -1.
// Reads p[0] .. p[nStarts].
int FindLineMarker(const uint16_t* p, int nStarts);

// The markers lying whole in p[0] .. p[nSamples - 1].
int CountLineMarkers(const uint16_t* p, int nSamples);
