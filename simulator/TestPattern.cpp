#include "TestPattern.h"

void FillTestPattern(uint32_t nNumber, int nPixels, uint16_t* pOut) {
    pOut[0] = static_cast<uint16_t>(nNumber & 0x7FFF);
    pOut[1] = static_cast<uint16_t>((nNumber >> 15) & 0x7FFF);
    pOut[2] = static_cast<uint16_t>(nNumber >> 30);
    for (int x = 3; x < nPixels; ++x)
        pOut[x] = static_cast<uint16_t>(((static_cast<uint32_t>(x) + nNumber) & 0x3FF) << 6);
}
