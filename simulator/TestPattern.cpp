#include "TestPattern.h"

namespace {

// A loop of fixed length, which the compiler vectorises.
template <int kPixels> void FillRamp(uint32_t nNumber, uint16_t* pOut) {
    for (int x = 0; x < kPixels; ++x)
        pOut[x] = static_cast<uint16_t>(((static_cast<uint32_t>(x) + nNumber) & 0x3FF) << 6);
}

} // namespace

void FillTestPattern(uint32_t nNumber, int nPixels, uint16_t* pOut) {
    if (nPixels == 512)
        FillRamp<512>(nNumber, pOut);
    else
        FillRamp<256>(nNumber, pOut);
    pOut[0] = static_cast<uint16_t>(nNumber & 0x7FFF);
    pOut[1] = static_cast<uint16_t>((nNumber >> 15) & 0x7FFF);
    pOut[2] = static_cast<uint16_t>(nNumber >> 30);
}

uint32_t PatternNumber(const uint16_t* pLine) {
    return pLine[0] | (static_cast<uint32_t>(pLine[1]) << 15) |
           (static_cast<uint32_t>(pLine[2]) << 30);
}

bool IsPatternLine(const uint16_t* pLine, int nSamples) {
    if (nSamples < 3 || pLine[0] > 0x7FFF || pLine[1] > 0x7FFF || pLine[2] > 3)
        return false;
    const uint32_t nNumber = PatternNumber(pLine);
    for (int x = 3; x < nSamples; ++x)
        if (pLine[x] != static_cast<uint16_t>(((static_cast<uint32_t>(x) + nNumber) & 0x3FF) << 6))
            return false;
    return true;
}
