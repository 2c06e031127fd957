/*
 * Turns exact per-pixel sums into means and sample variances, and from them into the EMVA 1288
 * fixed-pattern variance and PRNU percentage. SampleVariance forms its numerator in PixelWide and
 * converts to double only for the final division. PixelMeans and PixelVariances apply that to
 * every pixel of a PixelSums. PixelFixedPattern drops the excluded pixels, then passes the spatial
 * variance of the kept means and the mean of their temporal variances to FixedPatternVariance.
 */
#include "PixelMoments.h"

#include <algorithm>
#include <cmath>

double SampleVariance(uint64_t n, PixelWide sum, PixelWide sumSquares) {
    if (n < 2)
        return 0;
    const PixelWide nWide = n;
    const PixelWide nProduct = nWide * sumSquares;
    const PixelWide nSquare = sum * sum;
    // Cauchy-Schwarz keeps the numerator non-negative; guard all the same.
    const PixelWide numerator = nProduct > nSquare ? nProduct - nSquare : 0;
    // Example: values 1, 2 and 3 give n = 3, S1 = 6, S2 = 14, so (3 * 14 - 36) / (3 * 2) = 1.
    return static_cast<double>(numerator) / (static_cast<double>(n) * static_cast<double>(n - 1));
}

double MeanOf(const std::vector<double>& values) {
    if (values.empty())
        return 0;
    double dSum = 0;
    for (double d : values)
        dSum += d;
    return dSum / static_cast<double>(values.size());
}

double SpatialVariance(const std::vector<double>& values) {
    if (values.size() < 2)
        return 0;
    const double dMean = MeanOf(values);
    double dSum = 0;
    for (double d : values)
        dSum += (d - dMean) * (d - dMean);
    return dSum / static_cast<double>(values.size() - 1);
}

std::vector<double> PixelMeans(const PixelSums& sums) {
    std::vector<double> means(sums.sum.size(), 0.0);
    if (sums.nLines == 0)
        return means;
    for (std::size_t i = 0; i < means.size(); ++i)
        means[i] = static_cast<double>(sums.sum[i]) / static_cast<double>(sums.nLines);
    return means;
}

std::vector<double> PixelVariances(const PixelSums& sums) {
    std::vector<double> variances(sums.sum.size(), 0.0);
    for (std::size_t i = 0; i < variances.size(); ++i)
        variances[i] = SampleVariance(sums.nLines, sums.sum[i], sums.sumSquares[i]);
    return variances;
}

double FixedPatternVariance(double dSpatialVariance, double dTemporalVariance, uint64_t nLines) {
    if (nLines == 0)
        return 0;
    // Example: a spatial variance of 4, a temporal variance of 10 and 5 lines give 4 - 10 / 5 = 2;
    // a temporal part above the spatial variance yields 0.
    return std::max(0.0, dSpatialVariance - dTemporalVariance / static_cast<double>(nLines));
}

std::optional<double> PrnuPercent(double dLitVariance, double dDarkVariance, double dSignal) {
    // Written as a negated comparison so a NaN signal also yields none, as zero and negative
    // signals do.
    if (!(dSignal > 0))
        return std::nullopt;
    return 100 * std::sqrt(std::max(0.0, dLitVariance - dDarkVariance)) / dSignal;
}

std::optional<FixedPattern> PixelFixedPattern(const std::vector<double>& means,
                                              const std::vector<double>& variances,
                                              uint64_t nLines, const std::vector<bool>& excluded) {
    if (nLines < PIXEL_FEWEST_LINES)
        return std::nullopt;
    std::vector<double> keptMeans, keptVariances;
    // Pixels past the end of excluded are kept, so an empty excluded keeps every pixel; the loop
    // stops at the shorter of means and variances.
    for (std::size_t i = 0; i < means.size() && i < variances.size(); ++i)
        if (i >= excluded.size() || !excluded[i]) {
            keptMeans.push_back(means[i]);
            keptVariances.push_back(variances[i]);
        }
    // One kept pixel has no spatial variance, so no figure is given rather than a misleading 0.
    if (keptMeans.size() < 2)
        return std::nullopt;
    return FixedPattern{MeanOf(keptMeans),
                        FixedPatternVariance(SpatialVariance(keptMeans), MeanOf(keptVariances),
                                             nLines)};
}
