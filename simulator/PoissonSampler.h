// Exact Poisson deviates for small means, fast enough for every pixel of a
// line: Poisson(mu) = Poisson(mu0) + Poisson(mu - mu0) with mu0 the mean
// rounded down to a grid of 1/8 electron. The first part is inverted through
// a table of its cumulative probabilities in units of 2^-32, entered through a
// guide indexed by the uniform word's top byte (one or two comparisons on
// average); the second, below 1/8, is nearly always 0 or 1.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CPoissonSampler {
public:
    // Means from 0 up to (not including) dMaxMean.
    explicit CPoissonSampler(double dMaxMean);

    // nWord and nOtherWord: independent uniform words.
    int Sample(double dMean, uint32_t nWord, uint32_t nOtherWord) const;

private:
    static constexpr int kGridPerElectron = 8;
    static constexpr int kMaxCount = 64; // beyond the largest mean's tail at 2^-32

    struct GridPoint {
        std::array<uint64_t, kMaxCount> cumulative; // P(X <= k) in units of 2^-32, last 2^32
        std::array<uint8_t, 256> guide; // the smallest k whose cumulative passes i * 2^24
    };
    std::vector<GridPoint> m_grid;
};
