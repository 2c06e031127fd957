/*
 * Turns pixel statistics into plot geometry (integer points, grid lines and placed texts inside a
 * PlotArea) for the profile, the value histogram and the spectrum. Each builder picks a value
 * scale, adds grid lines paired with their labels, then adds the data shapes. Empty or mismatched
 * data leaves only the title and the scales. ZoomRange, SpanRange, ProfileX and ProfilePixelAt
 * share one pixel-range mapping, so drawing and mouse lookups agree on which pixel a column shows.
 */
#include "PixelStatsGeometry.h"
#include "StreamHealthText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLabelHeight = 16;
constexpr int kCursorTextWidth = 420;

// std::lround rounds halves away from zero, so negative values round the same way as positive
// ones.
int Round(double d) {
    return static_cast<int>(std::lround(d));
}

// A scale value in few characters: "1,200", "0.5", "-20", "12.5 k".
std::string ValueText(double d, bool bKilo = false) {
    // Zero is always written as a plain scale number, never in the kilo form.
    return bKilo && d != 0 ? KiloNumber(d) : ScaleNumber(d);
}

// Rows of a value on a scale from dBottom to dTop.
int ValueY(const PlotArea& a, double dBottom, double dTop, double dValue) {
    // dFraction runs from 0 at dBottom to 1 at dTop. Clamping pins values beyond the scale to the
    // edges, so 150 on a 0..100 scale sits on the top row.
    const double dFraction = (dValue - dBottom) / (dTop - dBottom);
    return a.bottom - Round(std::clamp(dFraction, 0.0, 1.0) * a.Height());
}

void AddValueScale(std::vector<PlotLine>& grid, std::vector<PlotText>& texts, const PlotArea& a,
                   const NiceScale& scale) {
    // Rounding the step count absorbs floating error: a quotient of 3.9999 still gives 4 steps and
    // so a line at the top.
    const int nSteps = Round((scale.dHigh - scale.dLow) / scale.dStep);
    for (int i = 0; i <= nSteps; ++i) {
        const double dValue = scale.dLow + i * scale.dStep;
        const int y = ValueY(a, scale.dLow, scale.dHigh, dValue);
        grid.push_back({a.left, y, a.right, y});
        texts.push_back(PlotScaleLabel(ValueText(dValue), y));
    }
}

} // namespace

PixelRange ZoomRange(const PixelRange& range, int nPixels, double dPixel, double dFactor) {
    const int nMinimum = std::min(PROFILE_MIN_PIXELS, nPixels);
    // The width stays at least PROFILE_MIN_PIXELS (or the whole line when it is shorter) and at
    // most the line. Using max(nPixels, 1) keeps the clamp's bounds ordered for an empty line.
    const int nCount = std::clamp(Round(range.Count() * dFactor), nMinimum, std::max(nPixels, 1));
    // The pixel under the mouse stays where it is on the screen.
    const double dShare = (dPixel - range.nFirst) / std::max(range.Count(), 1);
    // Take pixels 0..99 zoomed by 0.5 about pixel 50: nCount is 50 and dShare is 0.5, so nFirst is
    // 25 and the range is 25..74. Pixel 50 is still at half the width.
    int nFirst = Round(dPixel - dShare * nCount);
    // Shifting nFirst back into 0..nPixels - nCount keeps the full count inside the line when
    // zooming near an edge.
    nFirst = std::clamp(nFirst, 0, std::max(nPixels - nCount, 0));
    return {nFirst, nFirst + nCount - 1};
}

PixelRange SpanRange(int nPixelA, int nPixelB, int nPixels) {
    PixelRange range{std::min(nPixelA, nPixelB), std::max(nPixelA, nPixelB)};
    if (range.Count() >= PROFILE_MIN_PIXELS || nPixels <= 0)
        return range;
    // A narrower span zooms about its centre by the factor that brings it to the minimum. Pixels
    // 10 and 12 give 3 pixels and a factor of 8/3, which yields 8..15 on a long enough line.
    return ZoomRange(range, nPixels, (range.nFirst + range.nLast) / 2.0,
                     static_cast<double>(PROFILE_MIN_PIXELS) / range.Count());
}

int ProfileX(const PlotArea& area, const PixelRange& range, int nPixel) {
    // Each pixel owns a slice Width / Count wide, and the + 0.5 puts its point at the slice's
    // centre. With 10 pixels over 400 columns, the first pixel lands at left + 20.
    return area.left + Round((nPixel - range.nFirst + 0.5) * area.Width() / range.Count());
}

int ProfilePixelAt(const PlotArea& area, const PixelRange& range, int x) {
    // Floor maps a column to the slice it falls in, which inverts ProfileX. The clamp handles
    // columns outside the area, and max(…, 1) handles a zero-width area.
    const int nPixel = range.nFirst + static_cast<int>(std::floor(
                                          (x - area.left) * range.Count() /
                                          static_cast<double>(std::max(area.Width(), 1))));
    return std::clamp(nPixel, range.nFirst, range.nLast);
}

ProfilePlot MakeProfilePlot(int nWidth, int nHeight, const ProfileSeries& series,
                            const PixelRange& range, int nCursor, const std::string& strCursor,
                            const std::string& strTitle) {
    ProfilePlot plot;
    const PlotArea& a = plot.area = MakePlotArea(nWidth, nHeight);
    plot.range = range;
    plot.texts.push_back(PlotTitle(strTitle, a, nWidth));
    const int nPixels = static_cast<int>(series.mean.size());
    // Series data is used only when the range lies inside it and all four columns share one
    // length. Otherwise the value scale is built from 0 to 1.
    const bool bAny = nPixels > 0 && range.nFirst >= 0 && range.nLast < nPixels &&
                      range.Count() > 0 && series.sigma.size() == series.mean.size() &&
                      series.min.size() == series.mean.size() &&
                      series.max.size() == series.mean.size();
    double dLow = 0;
    double dHigh = 1;
    if (bAny) {
        const auto first = series.min.begin() + range.nFirst;
        const auto firstMax = series.max.begin() + range.nFirst;
        // The value scale covers the lowest min and highest max inside the shown range only, so
        // zooming in rescales the values.
        dLow = *std::min_element(first, first + range.Count());
        dHigh = *std::max_element(firstMax, firstMax + range.Count());
    }
    const NiceScale scale = MakeNiceScale(dLow, dHigh, 4);
    plot.dBottom = scale.dLow;
    plot.dTop = scale.dHigh;
    AddValueScale(plot.grid, plot.texts, a, scale);

    // There is roughly one pixel label per 80 columns, and at least one.
    const NiceScale pixels = MakeNiceScale(range.nFirst, range.nLast, std::max(a.Width() / 80, 1));
    // The nice scale may start below nFirst; those ticks are skipped so that every label falls
    // inside the range.
    for (double d = pixels.dLow; d <= range.nLast; d += pixels.dStep) {
        if (d < range.nFirst)
            continue;
        const int x = ProfileX(a, range, static_cast<int>(d));
        plot.grid.push_back({x, a.top, x, a.bottom});
        plot.texts.push_back(PlotAxisLabel(ValueText(d), a, x));
    }
    if (!bAny)
        return plot;

    const auto y = [&](double dValue) { return ValueY(a, plot.dBottom, plot.dTop, dValue); };
    const auto i = [](int n) { return static_cast<std::size_t>(n); };
    // The first pass runs left to right along the upper edges and the second comes back along the
    // lower ones, so the envelope and the band close into polygons. The mean takes only the first
    // pass.
    for (int n = range.nFirst; n <= range.nLast; ++n) {
        const int x = ProfileX(a, range, n);
        plot.envelope.push_back({x, y(series.max[i(n)])});
        plot.band.push_back({x, y(series.mean[i(n)] + series.sigma[i(n)])});
        plot.mean.push_back({x, y(series.mean[i(n)])});
    }
    for (int n = range.nLast; n >= range.nFirst; --n) {
        const int x = ProfileX(a, range, n);
        plot.envelope.push_back({x, y(series.min[i(n)])});
        plot.band.push_back({x, y(series.mean[i(n)] - series.sigma[i(n)])});
    }
    if (nCursor >= range.nFirst && nCursor <= range.nLast) {
        plot.nCursorX = ProfileX(a, range, nCursor);
        // Right of the cursor, or left of it in the right half.
        const bool bLeft = plot.nCursorX > a.left + a.Width() / 2;
        plot.texts.push_back({strCursor,
                              {bLeft ? plot.nCursorX - 4.0 - kCursorTextWidth : plot.nCursorX + 4.0,
                               a.top + 2.0, kCursorTextWidth, kLabelHeight},
                              bLeft ? TextAnchor::Right : TextAnchor::Left});
    }
    return plot;
}

ValueHistogram MakeValueHistogram(int nWidth, int nHeight, std::span<const uint64_t> counts,
                                  double dFirstValue, double dBinWidth,
                                  const std::string& strTitle) {
    ValueHistogram hist;
    const PlotArea& a = hist.area = MakePlotArea(nWidth, nHeight);
    hist.texts.push_back(PlotTitle(strTitle, a, nWidth));
    const auto itFirst = std::find_if(counts.begin(), counts.end(), [](uint64_t n) { return n > 0; });
    const auto itLast = std::find_if(counts.rbegin(), counts.rend(), [](uint64_t n) { return n > 0; });
    const int nFirstBin = static_cast<int>(itFirst - counts.begin());
    // Only the occupied bins are spanned. With counts 0,0,3,0,5,0, nFirstBin is 2 and nBins is 3.
    // With no samples, nBins is 1, so the value axis keeps a nonzero width.
    const int nBins = itFirst == counts.end() ? 1 : static_cast<int>(counts.rend() - itLast) - nFirstBin;
    const uint64_t nMax = itFirst == counts.end() ? 0 : *std::max_element(itFirst, counts.end());
    // The count axis tops out at a rounded-up value, and the five grid lines split it into
    // quarters.
    hist.nTopCount = static_cast<uint64_t>(NiceCeiling(static_cast<double>(nMax)));
    for (int q = 0; q <= 4; ++q) {
        const int y = a.bottom - Round(q * a.Height() / 4.0);
        hist.grid.push_back({a.left, y, a.right, y});
        hist.texts.push_back(PlotScaleLabel(ValueText(static_cast<double>(hist.nTopCount) * q / 4), y));
    }
    const double dLow = dFirstValue + nFirstBin * dBinWidth;
    const double dHigh = dLow + nBins * dBinWidth;
    const auto x = [&](double dValue) {
        // Values map onto the area's width less two columns, starting one column in from the left
        // edge.
        return a.left + 1 + Round((dValue - dLow) / (dHigh - dLow) * (a.Width() - 2));
    };
    const NiceScale values = MakeNiceScale(dLow, dHigh, std::max(a.Width() / 90, 1));
    for (double d = values.dLow; d <= dHigh; d += values.dStep) {
        if (d < dLow)
            continue;
        hist.grid.push_back({x(d), a.top, x(d), a.bottom});
        hist.texts.push_back(PlotAxisLabel(ValueText(d), a, x(d)));
    }
    if (nMax == 0)
        return hist;
    // A bar per column: the largest count of the bins it covers.
    std::vector<uint64_t> columns(static_cast<std::size_t>(std::max(a.Width() - 1, 1)));
    for (int b = 0; b < nBins; ++b) {
        const int c0 = x(dLow + b * dBinWidth) - a.left - 1;
        const int c1 = std::max(c0 + 1, x(dLow + (b + 1) * dBinWidth) - a.left - 1);
        const uint64_t n = counts[static_cast<std::size_t>(nFirstBin + b)];
        for (int c = std::max(c0, 0); c < c1 && c < static_cast<int>(columns.size()); ++c)
            columns[static_cast<std::size_t>(c)] = std::max(columns[static_cast<std::size_t>(c)], n);
    }
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c] > 0)
            hist.bars.push_back(
                {a.left + 1 + static_cast<int>(c),
                 a.bottom - std::clamp(Round(static_cast<double>(columns[c]) /
                                             static_cast<double>(hist.nTopCount) * a.Height()),
                                       1, a.Height())});
    return hist;
}

SpectrumPlot MakeSpectrumPlot(int nWidth, int nHeight, std::span<const double> amplitudes,
                              double dHzPerBin, const std::string& strTitle) {
    SpectrumPlot plot;
    const PlotArea& a = plot.area = MakePlotArea(nWidth, nHeight);
    plot.texts.push_back(PlotTitle(strTitle, a, nWidth));
    const int nBins = static_cast<int>(amplitudes.size());
    // A frequency axis needs at least two bins and a positive bin width. Otherwise the axis runs
    // from 0 to 1 Hz and the top is the ceiling of 0.
    const bool bAny = nBins > 1 && dHzPerBin > 0;
    plot.dMaxHz = bAny ? (nBins - 1) * dHzPerBin : 1;
    plot.dTop = NiceCeiling(bAny ? *std::max_element(amplitudes.begin() + 1, amplitudes.end()) : 0);
    for (int q = 0; q <= 4; ++q) {
        const int y = a.bottom - Round(q * a.Height() / 4.0);
        plot.grid.push_back({a.left, y, a.right, y});
        plot.texts.push_back(PlotScaleLabel(ValueText(plot.dTop * q / 4), y));
    }
    const NiceScale hz = MakeNiceScale(0, plot.dMaxHz, std::max(a.Width() / 90, 1));
    // Kilo labels are chosen once, from the step, so every label on the axis takes the same form.
    const bool bKilo = hz.dStep >= 1000;
    const auto x = [&](double dHz) { return a.left + Round(dHz / plot.dMaxHz * a.Width()); };
    // The factor 1.0001 lets the last tick at dMaxHz through despite the error that builds up over
    // repeated additions.
    for (double d = 0; d <= plot.dMaxHz * 1.0001; d += hz.dStep) {
        plot.grid.push_back({x(d), a.top, x(d), a.bottom});
        plot.texts.push_back(PlotAxisLabel(ValueText(d, bKilo), a, x(d)));
    }
    if (!bAny)
        return plot;
    // Where bins share a column, its highest and lowest point stand for them
    // all: the trace looks the same and costs a few points per column.
    for (int i = 1; i < nBins;) {
        const int xColumn = x(i * dHzPerBin);
        int yLow = a.top;
        int yHigh = a.bottom;
        const int nFirst = i;
        for (; i < nBins && x(i * dHzPerBin) == xColumn; ++i) {
            const int y = ValueY(a, 0, plot.dTop, amplitudes[static_cast<std::size_t>(i)]);
            yLow = std::max(yLow, y);
            yHigh = std::min(yHigh, y);
        }
        if (i - nFirst == 1) {
            plot.points.push_back({xColumn, yLow});
        } else {
            plot.points.push_back({xColumn, yLow});
            plot.points.push_back({xColumn, yHigh});
        }
    }
    return plot;
}
