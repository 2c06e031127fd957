// Means and variances from exact sums, shared by the figures and the references.
#pragma once

#include "PixelSums.h"

#include <cstdint>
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

// EMVA 1288 non-uniformity: the spatial variance of per-pixel means over L
// lines holds the temporal variance / L besides the fixed pattern; it is taken
// off, and the root of what is left (0 if nothing) is returned:
//   s = sqrt(max(0, s^2(means) - mean(temporal variances) / L)).
double NonUniformity(const std::vector<double>& means, const std::vector<double>& variances,
                     uint64_t nLines);
