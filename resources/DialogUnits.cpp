/*
 * Turns a dialog font's measures into base units, and rectangles in dialog units into pixel
 * rectangles.
 */
#include "DialogUnits.h"

#include <cmath>

namespace {

constexpr double kWidthAllowance = 13.0 / 12.0;

} // namespace

DialogBaseUnits BaseUnitsFromFont(int nAlphabetWidth, int nHeight) {
    // This rounds the 52 letters' mean width: 364 gives 364/26 = 14, then 15, then 7, which is
    // exactly 364/52.
    const int nClassicAverage = (nAlphabetWidth / 26 + 1) / 2;
    return {nClassicAverage * kWidthAllowance, static_cast<double>(nHeight)};
}

PixelRect DialogRectToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
    const auto toX = [&](int n) { return static_cast<int>(std::lround(n * units.fBaseX / 4)); };
    const auto toY = [&](int n) { return static_cast<int>(std::lround(n * units.fBaseY / 8)); };
    return {toX(x), toY(y), toX(x + cx) - toX(x), toY(y + cy) - toY(y)};
}
