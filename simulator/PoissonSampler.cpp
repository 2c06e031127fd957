/*
 * Precomputes one cumulative table and guide per 1/8 electron of mean, then draws two deviates:
 * one from the table and one for the remainder by series inversion.
 */
#include "PoissonSampler.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kWordRange = 4294967296.0; // 2^32
} // namespace

CPoissonSampler::CPoissonSampler(double dMaxMean)
    : m_grid(static_cast<std::size_t>(std::ceil(dMaxMean * kGridPerElectron))) {
    for (std::size_t g = 0; g < m_grid.size(); ++g) {
        GridPoint& point = m_grid[g];
        const double dMean = static_cast<double>(g) / kGridPerElectron;
        double dTerm = std::exp(-dMean);
        double dCumulative = 0;
        for (int k = 0; k < kMaxCount; ++k) {
            dCumulative += dTerm;
            // Each probability follows from the last one: p(k+1) = p(k) * mean / (k + 1).
            dTerm *= dMean / (k + 1);
            point.cumulative[k] =
                static_cast<uint64_t>(std::min(std::round(dCumulative * kWordRange), kWordRange));
        }
        point.cumulative[kMaxCount - 1] = uint64_t{1} << 32;
        int k = 0;
        for (int i = 0; i < 256; ++i) {
            // The final entry is 2^32, so this walk always stops.
            while (point.cumulative[k] <= (uint64_t{static_cast<uint32_t>(i)} << 24))
                ++k;
            point.guide[i] = static_cast<uint8_t>(k);
        }
    }
}

int CPoissonSampler::Sample(double dMean, uint32_t nWord, uint32_t nOtherWord) const {
    // Example: mean 2.3 gives g = 18, mu0 = 2.25, and a rest of 0.05 for the second part.
    const auto g = std::min(static_cast<std::size_t>(std::max(dMean, 0.0) * kGridPerElectron),
                            m_grid.size() - 1);
    const GridPoint& point = m_grid[g];
    int k = point.guide[nWord >> 24];
    // Stops at the first k whose cumulative exceeds nWord, which inverts P(X <= k).
    while (nWord >= point.cumulative[k])
        ++k;
    // The rest of the mean, below 1/8, by plain inversion.
    const double dRest = std::max(dMean - static_cast<double>(g) / kGridPerElectron, 0.0);
    const double dUniform = (static_cast<double>(nOtherWord) + 0.5) / kWordRange;
    // e^-x by its series to the x^6 term: off by less than 1e-10 below 1/8.
    const double x = dRest;
    double dTerm =
        ((((((1.0 / 720 * x - 1.0 / 120) * x + 1.0 / 24) * x - 1.0 / 6) * x + 0.5) * x - 1) * x) +
        1;
    double dCumulative = dTerm;
    int nRest = 0;
    while (dUniform > dCumulative && nRest < kMaxCount) {
        ++nRest;
        dTerm *= dRest / nRest;
        dCumulative += dTerm;
    }
    return k + nRest;
}
