#include "LineCorrection.h"

#include <algorithm>

// Written for the vectoriser: the pixels that both tables cover in one loop
// without branches, the rest as they come.
void LineCorrection::Apply(const uint16_t* pIn, uint16_t* pOut, int nLength) const {
    const int nDark = static_cast<int>(dark.size());
    const int nGain = static_cast<int>(gain.size());
    // Selects rather than std::clamp, which the vectoriser takes for branches.
    const auto store = [](float f) {
        f = f < 0.0f ? 0.0f : f;
        f = f > 65535.0f ? 65535.0f : f;
        return static_cast<uint16_t>(static_cast<int>(f + 0.5f));
    };
    int i = 0;
    if (nDark > 0 && nGain > 0) {
        const int nBoth = std::min({nLength, nDark, nGain});
        const float* pDark = dark.data();
        const float* pGain = gain.data();
        for (; i < nBoth; ++i)
            pOut[i] = store((static_cast<float>(pIn[i]) - pDark[i]) * pGain[i]);
    }
    for (; i < nLength; ++i) {
        float f = static_cast<float>(pIn[i]);
        if (i < nDark)
            f -= dark[static_cast<std::size_t>(i)];
        if (i < nGain)
            f *= gain[static_cast<std::size_t>(i)];
        pOut[i] = store(f);
    }
}
