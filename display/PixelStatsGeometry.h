// Where the "Pixel Statistics" window puts things: the profile of every
// pixel's mean with its ±σ band and min/max envelope over a zoomable range of
// pixels, the histogram of sample values and the spectrum of the line means.
// No window needed.
#pragma once

#include "ChartScale.h"
#include "StreamHealthGeometry.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The pixels the profile shows, first to last, both included.
struct PixelRange {
    int nFirst = 0;
    int nLast = 0;
    int Count() const { return nLast - nFirst + 1; }
    bool operator==(const PixelRange&) const = default;
};

// Narrowest range a zoom goes to: a few pixels still show their neighbours.
inline constexpr int PROFILE_MIN_PIXELS = 8;

// The range scaled by dFactor (< 1 zooms in) about dPixel, kept within
// 0..nPixels-1 and at least PROFILE_MIN_PIXELS wide (or all of a narrower line).
PixelRange ZoomRange(const PixelRange& range, int nPixels, double dPixel, double dFactor);
// The range between two pixels in either order, widened to the narrowest zoom.
PixelRange SpanRange(int nPixelA, int nPixelB, int nPixels);

// Per pixel, all of one length: the columns of the per-pixel table.
struct ProfileSeries {
    std::span<const double> mean;
    std::span<const double> sigma;
    std::span<const double> min;
    std::span<const double> max;
};

struct ProfilePlot {
    PlotArea area;
    PixelRange range;
    double dBottom = 0; // DN at the bottom edge
    double dTop = 1;    // DN at the top edge
    std::vector<PlotLine> grid;
    // Closed outlines: along the upper edge left to right, back along the lower.
    std::vector<TracePoint> envelope; // min to max
    std::vector<TracePoint> band;     // mean - σ to mean + σ
    std::vector<TracePoint> mean;     // one point per pixel shown
    int nCursorX = -1;                // the cursor's column; -1 for none
    std::vector<PlotText> texts;      // title, scales, the cursor's reading
};

// nCursor: the pixel the cursor is on, or -1; strCursor is written beside it.
ProfilePlot MakeProfilePlot(int nWidth, int nHeight, const ProfileSeries& series,
                            const PixelRange& range, int nCursor, const std::string& strCursor,
                            const std::string& strTitle);

// The column of a pixel's centre, and the pixel under a column (clamped to
// the range).
int ProfileX(const PlotArea& area, const PixelRange& range, int nPixel);
int ProfilePixelAt(const PlotArea& area, const PixelRange& range, int x);

// Bars over a linear count scale, left to right; x runs over the values.
struct ValueBar {
    int x = 0;
    int nTop = 0; // fills from here to the row above the bottom edge
};

struct ValueHistogram {
    PlotArea area;
    uint64_t nTopCount = 1;
    std::vector<PlotLine> grid;
    std::vector<ValueBar> bars;
    std::vector<PlotText> texts;
};

// counts[i] holds the samples from dFirstValue + i * dBinWidth on (DN); only
// the bins from the first to the last one with samples are drawn across.
ValueHistogram MakeValueHistogram(int nWidth, int nHeight, std::span<const uint64_t> counts,
                                  double dFirstValue, double dBinWidth,
                                  const std::string& strTitle);

struct SpectrumPlot {
    PlotArea area;
    double dTop = 1;      // DN at the top edge
    double dMaxHz = 1;    // at the right edge
    std::vector<PlotLine> grid;
    std::vector<TracePoint> points;
    std::vector<PlotText> texts;
};

// amplitudes[i] at i * dHzPerBin; the first bin (the mean itself) is left
// out, so that the scale shows the fluctuations. Bins that share a column
// give it two points, their lowest and highest.
SpectrumPlot MakeSpectrumPlot(int nWidth, int nHeight, std::span<const double> amplitudes,
                              double dHzPerBin, const std::string& strTitle);
