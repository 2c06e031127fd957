// Feeding lines to the statistics in the tests.
#pragma once

#include "PixelStats.h"

#include <cstdint>
#include <vector>

inline void Feed(CPixelStats& stats, const std::vector<std::vector<uint16_t>>& lines) {
    for (const auto& line : lines)
        stats.OnLine(line.data(), static_cast<int>(line.size()));
}
