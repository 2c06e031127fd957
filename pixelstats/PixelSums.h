// Per-pixel sums over a run of lines: the snapshot the figures are computed
// from, exact integers so that a long run loses nothing.
#pragma once

#include <cstdint>
#include <vector>

// Wide enough for a pixel's sum of squares over any run (65535^2 per line
// fills 64 bits after about 4e9 lines) and for the products in a variance.
__extension__ typedef unsigned __int128 PixelWide;

inline constexpr int PIXEL_HISTOGRAM_VALUES = 65536; // one bin per sample value

struct PixelSums {
    int nWidth = 0;                    // pixels per line
    uint64_t nLines = 0;               // lines summed
    std::vector<uint64_t> sum;         // per pixel: sum of its samples
    std::vector<PixelWide> sumSquares; // per pixel: sum of its samples squared
    std::vector<uint16_t> min;         // per pixel; 65535 while no line
    std::vector<uint16_t> max;         // per pixel; 0 while no line
    // Each line's sum of samples (its mean times nWidth), over the same lines.
    PixelWide lineSum = 0;
    PixelWide lineSumSquares = 0;
    // The newest lines' means in DN, oldest first: at most PIXEL_LINE_MEANS of
    // the lines summed, for the spectrum.
    std::vector<float> lineMeans;
    // Sampled sample values: each line gives a few samples at pixels that
    // rotate from line to line, so that every pixel is sampled equally often.
    // PIXEL_HISTOGRAM_VALUES bins, one per value; empty when nothing was sampled.
    std::vector<uint64_t> histogram;
};
