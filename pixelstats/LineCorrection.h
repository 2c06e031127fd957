// A line corrected with the dark and flat references: every pixel's dark
// mean subtracted, then scaled so that the flat reference would come out
// level at its own mean signal:
//   corrected_i = (raw_i - dark_i) * gain_i,
//   gain_i = mean_j(flat_j - dark_j) / (flat_i - dark_i)   (1 where flat_i <= dark_i)
// Clamped to 0..65535 so that the views draw it as any line.
#pragma once

#include <cstdint>
#include <vector>

struct LineCorrection {
    std::vector<float> dark; // per pixel, DN; empty: nothing subtracted
    std::vector<float> gain; // per pixel; empty: 1 everywhere

    bool Empty() const { return dark.empty() && gain.empty(); }

    // Corrects nLength samples into pOut; pixels beyond the tables pass as they are.
    void Apply(const uint16_t* pIn, uint16_t* pOut, int nLength) const;
};
