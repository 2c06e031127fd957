// Dark and flat references: the statistics of a run kept to measure later
// runs against and to correct lines with.
#pragma once

#include "LineCorrection.h"
#include "PixelSums.h"

#include <cstdint>
#include <vector>

struct PixelReference {
    uint64_t nLines = 0;          // lines the reference was taken over
    std::vector<double> mean;     // per pixel, DN
    std::vector<double> variance; // per pixel, temporal (sample) variance, DN^2

    bool Empty() const { return mean.empty(); }
    int Width() const { return static_cast<int>(mean.size()); }
};

struct PixelReferences {
    PixelReference dark; // taken with no light
    PixelReference flat; // taken under uniform light
};

// The per-pixel means and temporal variances of a run; empty when it has no line.
PixelReference MakeReference(const PixelSums& sums);

// Dark subtracted where there is a dark reference; the flat-field gain where
// there is a flat one (above the dark one when both are there).
LineCorrection MakeLineCorrection(const PixelReferences& references);
