// The defect rules. A pixel's mean is compared with the median of its
// neighbours' means (up to kNeighbours on each side, fewer at the ends), which
// follows a slowly varying scene or shading; the spread of these differences
// over the line is measured robustly, 1.4826 times their median absolute value
// (the standard deviation for normal data, unmoved by the defects themselves):
//   dead:  mean < neighbours' median - T,   hot: mean > neighbours' median + T,
//   T = max(kLevelSpreads * spread, kLevelFloorDn).
// Noisy: temporal deviation > kNoisyFactor * median deviation + kNoisyFloorDn
// (judged from 2 lines on). The floors keep quantisation steps of a very
// uniform or very quiet sensor from being called defects.
#include "PixelFigures.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kNeighbours = 4;
constexpr double kRobustSigma = 1.4826;
constexpr double kLevelSpreads = 6.0;
constexpr double kLevelFloorDn = 2.0;
constexpr double kNoisyFactor = 3.0;
constexpr double kNoisyFloorDn = 0.5;

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    const std::size_t nMiddle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(nMiddle),
                     values.end());
    const double dUpper = values[nMiddle];
    if (values.size() % 2 == 1)
        return dUpper;
    const double dLower =
        *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(nMiddle));
    return (dLower + dUpper) / 2;
}

} // namespace

std::vector<PixelDefect> FindPixelDefects(const std::vector<double>& mean,
                                          const std::vector<double>& stdDev, uint64_t nLines) {
    std::vector<PixelDefect> defects;
    const int nWidth = static_cast<int>(mean.size());
    if (nLines == 0 || nWidth < 2)
        return defects;

    std::vector<double> deviation(mean.size());
    std::vector<double> neighbours;
    for (int i = 0; i < nWidth; ++i) {
        neighbours.clear();
        for (int j = std::max(0, i - kNeighbours); j <= std::min(nWidth - 1, i + kNeighbours); ++j)
            if (j != i)
                neighbours.push_back(mean[static_cast<std::size_t>(j)]);
        deviation[static_cast<std::size_t>(i)] =
            mean[static_cast<std::size_t>(i)] - Median(neighbours);
    }
    std::vector<double> absolute(deviation.size());
    std::transform(deviation.begin(), deviation.end(), absolute.begin(),
                   [](double d) { return std::fabs(d); });
    const double dLevelLimit =
        std::max(kLevelSpreads * kRobustSigma * Median(absolute), kLevelFloorDn);
    const double dNoisyLimit = kNoisyFactor * Median(stdDev) + kNoisyFloorDn;

    for (int i = 0; i < nWidth; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (deviation[k] < -dLevelLimit)
            defects.push_back({i, PixelDefectKind::Dead});
        else if (deviation[k] > dLevelLimit)
            defects.push_back({i, PixelDefectKind::Hot});
        if (nLines >= 2 && k < stdDev.size() && stdDev[k] > dNoisyLimit)
            defects.push_back({i, PixelDefectKind::Noisy});
    }
    return defects;
}

const char* PixelDefectKindName(PixelDefectKind kind) {
    switch (kind) {
    case PixelDefectKind::Dead:
        return "dead";
    case PixelDefectKind::Hot:
        return "hot";
    case PixelDefectKind::Noisy:
        return "noisy";
    }
    return "";
}
