// Where the oscilloscope puts things: the newest line as a trace of value over
// sample index, on a grid of 100 samples across and 1000 counts up. The
// height always spans 0 to 66,000 counts; the width spans 256 or 512 samples.
#pragma once

#include "TextBox.h"

#include <cstdint>
#include <vector>

// Width modes of the oscilloscope ("Auto Size", "256 pixel", "512 pixel").
enum : int { DISPLAY_SIZE_AUTO = 0, DISPLAY_SIZE_256 = 1, DISPLAY_SIZE_512 = 2 };

inline constexpr int SCOPE_MIN_FONT = 6;
inline constexpr int SCOPE_MAX_FONT = 12;
inline constexpr int SCOPE_THOUSANDS = 66; // counts shown up the height, in thousands
inline constexpr int SCOPE_MAX_POINTS = 512;

// round() of the drawing: every value rounded is zero or positive.
inline int RoundHalfUp(float c) {
    return static_cast<int>(c + 0.5f);
}

struct OscilloscopeScale {
    int nWidth = 0;
    int nHeight = 0;
    int nNominal = 512; // samples across the width: 256 or 512
    int nSamples = 0;   // samples of the line drawn; no trace below 2
    float fSx = 0;      // pixels per 100 samples
    float fSy = 0;      // pixels per 1000 counts

    int X(int k) const { return RoundHalfUp(static_cast<float>(k) * fSx / 100.0f); }
    int Y(uint16_t s) const {
        return nHeight - 1 - RoundHalfUp(static_cast<float>(s) / 1000.0f * fSy);
    }
    int FontSize() const;
    // The sample drawn nearest column x: the inverse of X. -1 where no trace
    // is drawn, right of its last sample or outside the view.
    int SampleAt(int x) const;
};

// The scale for a W x H view, the width mode (0 auto, 1 256, 2 512) and the
// newest line's length.
OscilloscopeScale MakeOscilloscopeScale(int nWidth, int nHeight, int nDisplaySize, int nLineLength);

// Label font size in pixels for a view nHeight high.
int OscilloscopeFontSize(int nHeight);

// A grid line from (x1, y1) to (x2, y2), with the label drawn right after it.
struct GridMark {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool bLabelled = false;
    DisplayText label;
};

// The grid in drawing order: the lines every 100 samples with their labels at
// the bottom, then the lines every 1000 counts with their labels at the left
// (none for the bottom line). Later marks are drawn over earlier labels.
std::vector<GridMark> OscilloscopeGrid(const OscilloscopeScale& scale);

struct TracePoint {
    int x = 0;
    int y = 0;
};

// The trace's points for the line's samples; returns their count, 0 when the
// line is too short for a segment. pPoints holds SCOPE_MAX_POINTS.
int OscilloscopeTrace(const OscilloscopeScale& scale, const uint16_t* pSamples,
                      TracePoint* pPoints);
