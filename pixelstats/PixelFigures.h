// The figures of a run, computed from its sums (and the references when kept),
// in the terms of the EMVA 1288 standard's linear camera model. Values in DN,
// the samples' own units.
#pragma once

#include "PixelMoments.h"
#include "PixelReferences.h"
#include "PixelSums.h"

#include <cstdint>
#include <optional>
#include <vector>

enum class PixelDefectKind { Dead, Hot, Noisy };

struct PixelDefect {
    int nPixel = 0;
    PixelDefectKind kind = PixelDefectKind::Dead;
    bool operator==(const PixelDefect&) const = default;
};

// "dead", "hot", "noisy".
const char* PixelDefectKindName(PixelDefectKind kind);

// Amplitude spectrum of the line means: bin k is k / nLines cycles per line
// (times the line rate for Hz), k = 0 .. nLines / 2; amplitude in DN, such
// that a sine of amplitude a on a bin reads a.
struct LineSpectrum {
    int nLines = 0; // lines transformed, a power of two; 0: too few lines
    std::vector<double> amplitude;
};

// Histogram of the sampled sample values, bins of nBinWidth values from nFirst.
struct PixelHistogram {
    int nFirst = 0;
    int nBinWidth = 1;
    std::vector<uint64_t> counts;
};

struct PixelFigures {
    int nWidth = 0;
    uint64_t nLines = 0;
    std::vector<double> mean;   // per pixel, DN
    std::vector<double> stdDev; // per pixel temporal standard deviation, DN (0 below 2 lines)
    std::vector<uint16_t> min;  // per pixel
    std::vector<uint16_t> max;  // per pixel

    double dMeanLevel = 0; // mean of the per-pixel means

    // From PIXEL_FEWEST_LINES lines on; none below, where a temporal variance
    // is not measured.
    std::optional<double> dTemporalNoise; // sqrt of the mean per-pixel temporal variance
    std::optional<double> dLineNoise;     // noise common to the whole line (row noise)
    std::optional<double> dPixelNoise;    // temporal noise of each pixel on its own
    // This run's fixed-pattern spread, the root of its fixed-pattern variance:
    // the DSNU of a dark run, offsets and responses together in a lit one;
    // over every pixel and without this run's defect pixels.
    std::optional<double> dFixedPattern;
    std::optional<double> dFixedPatternWithoutDefects;

    // With a dark reference: its DSNU in DN over every pixel and without the
    // defect pixels of the dark and the lit run, the DSNU in percent of the
    // lit run's mean signal above dark, and the PRNU in percent, over every
    // pixel and without those defects. The lit run is the flat reference
    // when kept, else this run.
    std::optional<double> dDarkDsnu;
    std::optional<double> dDarkDsnuWithoutDefects;
    std::optional<double> dDsnuPercent;
    std::optional<double> dPrnuPercent;
    std::optional<double> dPrnuPercentWithoutDefects;

    std::vector<PixelDefect> defects;     // by pixel; a pixel may be both hot and noisy
    std::vector<PixelDefect> darkDefects; // the dark reference's, by the same rules
    LineSpectrum spectrum;
    PixelHistogram histogram;
};

// Every figure of a run; pReferences may be null. References of another width
// are left out.
PixelFigures ComputePixelFigures(const PixelSums& sums,
                                 const PixelReferences* pReferences = nullptr);

// The defect rules on per-pixel means and temporal deviations (nLines lines).
std::vector<PixelDefect> FindPixelDefects(const std::vector<double>& mean,
                                          const std::vector<double>& stdDev, uint64_t nLines);

// The spectrum of the newest power of two of the line means (8 at least).
LineSpectrum ComputeLineSpectrum(const std::vector<float>& lineMeans);

// The histogram in at most nBins bins spanning the values that occur.
PixelHistogram ReduceHistogram(const std::vector<uint64_t>& histogram, int nBins = 256);
