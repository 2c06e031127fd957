// Means and variances from exact sums, shared by the figures and the references.
#pragma once

#include "PixelSums.h"

#include <cstdint>
#include <optional>
#include <vector>

// Sample variance (n - 1 in the denominator) of n values from their sum and
// sum of squares: (n * S2 - S1^2) / (n * (n - 1)), the numerator exact. 0 below 2 values.
double SampleVariance(uint64_t n, PixelWide sum, PixelWide sumSquares);

// Mean and sample variance over the entries of a list.
double MeanOf(const std::vector<double>& values);
double SpatialVariance(const std::vector<double>& values);

// Per-pixel means and temporal variances of a run.
std::vector<double> PixelMeans(const PixelSums& sums);
std::vector<double> PixelVariances(const PixelSums& sums);

// A run's temporal variance is measured from this many lines on.
inline constexpr uint64_t PIXEL_FEWEST_LINES = 2;

// EMVA 1288 fixed-pattern variance: the spatial variance s^2_y of per-pixel
// means over L lines holds the mean temporal variance sigma^2_y / L beside the
// fixed pattern; it is taken off, and what is left (0 if nothing) returned:
//   s^2 = max(0, s^2_y - sigma^2_y / L).
// The one definition the pixel statistics and the photon transfer share.
double FixedPatternVariance(double dSpatialVariance, double dTemporalVariance, uint64_t nLines);

// EMVA 1288 PRNU in percent, from the fixed-pattern variances of a lit and a
// dark run and the lit run's mean signal above dark mu_y - mu_y.dark:
//   PRNU = sqrt(max(0, s^2_y.lit - s^2_y.dark)) / (mu_y - mu_y.dark) * 100 %.
// None without signal above dark.
std::optional<double> PrnuPercent(double dLitVariance, double dDarkVariance, double dSignal);

// The mean and fixed-pattern variance of a run's pixels, leaving out those
// marked in excluded (which may be empty); none below 2 pixels kept or
// PIXEL_FEWEST_LINES lines.
struct FixedPattern {
    double dMean = 0;
    double dVariance = 0;
};
std::optional<FixedPattern> PixelFixedPattern(const std::vector<double>& means,
                                              const std::vector<double>& variances,
                                              uint64_t nLines,
                                              const std::vector<bool>& excluded = {});
