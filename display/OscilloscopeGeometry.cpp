/*
 * Computes the oscilloscope's layout without drawing anything. MakeOscilloscopeScale fixes pixels
 * per 100 samples and pixels per 1000 counts from the view size, the width mode and the line
 * length. The grid, the trace and the column-to-sample lookup all read that one scale.
 */
#include "OscilloscopeGeometry.h"
#include "NumberText.h"

#include <algorithm>
#include <cstdio>

OscilloscopeScale MakeOscilloscopeScale(int nWidth, int nHeight, int nDisplaySize,
                                        int nLineLength) {
    OscilloscopeScale s;
    s.nWidth = nWidth;
    s.nHeight = nHeight;
    if (nDisplaySize == DISPLAY_SIZE_256) {
        s.nNominal = 256;
    } else if (nDisplaySize == DISPLAY_SIZE_AUTO) {
        s.nNominal = nLineLength == 256 ? 256 : 512;
    } else {
        s.nNominal = 512; // "512 pixel" and any unknown mode
    }
    // The drawn count is capped by the mode, not by nNominal. In auto mode a 300-sample line gives
    // nNominal 512 and nSamples 300, while 256 mode cuts a 512-sample line to 256.
    s.nSamples = std::min(nLineLength, nDisplaySize == DISPLAY_SIZE_256 ? 256 : 512);
    // Sample 0 sits on column 0 and sample N - 1 on column W.
    s.fSx = static_cast<float>(nWidth) * 100.0f / static_cast<float>(s.nNominal - 1);
    s.fSy = static_cast<float>(nHeight) / static_cast<float>(SCOPE_THOUSANDS);
    return s;
}

int OscilloscopeScale::FontSize() const {
    // The font is one pixel under the spacing of the 1000-count lines, so fSy = 10 gives int(9.5)
    // = 9. Very short or tall views stop at 6 or 12.
    return std::clamp(static_cast<int>(fSy + 0.5f - 1.0f), SCOPE_MIN_FONT, SCOPE_MAX_FONT);
}

int OscilloscopeScale::SampleAt(int x) const {
    if (nSamples < 2 || x < 0 || x >= nWidth)
        return -1;
    // Dividing by the pixels per sample inverts X. With fSx = 200, column 5 gives 2.5, which
    // rounds to sample 3.
    const int k = RoundHalfUp(static_cast<float>(x) * 100.0f / fSx);
    return k < nSamples ? k : -1;
}

int OscilloscopeFontSize(int nHeight) {
    // FontSize reads only fSy, which depends on the height alone, so width and line length are
    // passed as zero.
    return MakeOscilloscopeScale(0, nHeight, DISPLAY_SIZE_AUTO, 0).FontSize();
}

std::vector<GridMark> OscilloscopeGrid(const OscilloscopeScale& scale) {
    const int W = scale.nWidth;
    const int H = scale.nHeight;
    const double f = scale.FontSize();
    // A 256-sample width has lines at 100 and 200; a 512-sample width has lines at 100 to 500.
    const int nColumns = scale.nNominal == 256 ? 2 : 5;
    std::vector<GridMark> marks;
    marks.reserve(nColumns + SCOPE_THOUSANDS);
    for (int i = 1; i <= nColumns; ++i) {
        GridMark m;
        const int x = RoundHalfUp(static_cast<float>(i) * scale.fSx);
        m.x1 = m.x2 = x;
        m.y1 = 0;
        m.y2 = H;
        m.bLabelled = true;
        std::snprintf(m.label.szText, sizeof(m.label.szText), "%s",
                      GroupedNumber(static_cast<uint64_t>(i) * 100).c_str());
        m.label.box = {x + 0.5, H - f - 1.5, 40, f + 1};
        marks.push_back(m);
    }
    for (int i = 0; i < SCOPE_THOUSANDS; ++i) {
        GridMark m;
        const int y = RoundHalfUp(static_cast<float>(i) * scale.fSy);
        m.x1 = 0;
        m.x2 = W;
        // Rows count up from the bottom, so y = 0 lands on row H - 1, the same row Y gives for a
        // zero sample.
        m.y1 = m.y2 = H - y - 1;
        m.bLabelled = i >= 1;
        if (m.bLabelled) {
            std::snprintf(m.label.szText, sizeof(m.label.szText), "%s",
                          GroupedNumber(static_cast<uint64_t>(i) * 1000).c_str());
            m.label.box = {0, H - y - f - 1.5, 40, f + 1};
        }
        marks.push_back(m);
    }
    return marks;
}

int OscilloscopeTrace(const OscilloscopeScale& scale, const uint16_t* pSamples,
                      TracePoint* pPoints) {
    if (scale.nSamples < 2)
        return 0;
    for (int k = 0; k < scale.nSamples; ++k)
        pPoints[k] = {scale.X(k), scale.Y(pSamples[k])};
    return scale.nSamples;
}
