#include "LineImage.h"

#include "AcquisitionBuffers.h"
#include "DisplayColours.h"
#include "LineCorrection.h"

#include <algorithm>
#include <cstdio>

namespace {

// The view's columns that a run of image columns [nFrom, nTo) covers.
struct Span {
    int nFrom;
    int nTo;
};

Span Clip(int nFrom, int nTo, int nWidth) {
    return {std::max(nFrom, 0), std::min(nTo, nWidth)};
}

void FillSpan(uint32_t* pRow, int nFrom, int nTo, int nWidth, uint32_t dwColour) {
    const Span s = Clip(nFrom, nTo, nWidth);
    if (s.nFrom < s.nTo)
        std::fill(pRow + s.nFrom, pRow + s.nTo, dwColour);
}

void Put(uint32_t* pRow, int x, int nWidth, uint32_t dwColour) {
    if (x >= 0 && x < nWidth)
        pRow[x] = dwColour;
}

void FillHeaderRow(uint32_t* pRow, int nRow, int nWidth, int x0) {
    std::fill(pRow, pRow + nWidth, DISPLAY_WHITE);
    if (nRow < IMAGE_FRAME_TOP)
        return;
    Put(pRow, x0 - 1, nWidth, FRAME_BLUE);
    Put(pRow, x0 + IMAGE_SAMPLES / 2, nWidth, FRAME_BLUE);
    Put(pRow, x0 + IMAGE_SAMPLES, nWidth, FRAME_BLUE);
}

inline uint32_t SampleGrey(uint16_t wSample, int nShift) {
    return GreyPixel(std::min<uint32_t>(wSample >> nShift, 255u));
}

// Samples to greys. Blocks of a fixed count let the compiler use vector code.
void FillGreys(uint32_t* pOut, const uint16_t* pSamples, int nCount, int nShift) {
    constexpr int kBlock = 16;
    int i = 0;
    for (; i + kBlock <= nCount; i += kBlock)
        for (int k = 0; k < kBlock; ++k)
            pOut[i + k] = SampleGrey(pSamples[i + k], nShift);
    for (; i < nCount; ++i)
        pOut[i] = SampleGrey(pSamples[i], nShift);
}

// Brightness step b multiplies by 2^b before the division by 256.
int BrightnessShift(int nBrightness) {
    return 8 - std::clamp(nBrightness, 0, 8);
}

// One line as a row: white, frame, greys up to the line's length, white, frame,
// one white column, the three tick columns, white. A correction is applied to
// the samples up to the last column in view, in a buffer on the stack.
void FillLineRow(uint32_t* pRow, int nSlot, int nWidth, int x0, int nShift,
                 const LineCorrection* pCorrection) {
    const int nGreys = std::clamp(g_nLineLength[nSlot], 0, IMAGE_SAMPLES);
    const uint32_t dwTick = g_dwLineNumber[nSlot] % 100 == 0 ? TICK_RED : DISPLAY_WHITE;

    FillSpan(pRow, 0, x0 - 1, nWidth, DISPLAY_WHITE);
    Put(pRow, x0 - 1, nWidth, FRAME_BLUE);
    const Span grey = Clip(x0, x0 + nGreys, nWidth);
    if (grey.nFrom < grey.nTo) {
        const uint16_t* pSamples = g_wLineStore[nSlot];
        uint16_t wCorrected[IMAGE_SAMPLES];
        if (pCorrection != nullptr) {
            pCorrection->Apply(pSamples, wCorrected, grey.nTo - x0);
            pSamples = wCorrected;
        }
        FillGreys(pRow + grey.nFrom, pSamples + (grey.nFrom - x0), grey.nTo - grey.nFrom, nShift);
    }
    FillSpan(pRow, x0 + nGreys, x0 + IMAGE_SAMPLES, nWidth, DISPLAY_WHITE);
    Put(pRow, x0 + IMAGE_SAMPLES, nWidth, FRAME_BLUE);
    Put(pRow, x0 + IMAGE_SAMPLES + 1, nWidth, DISPLAY_WHITE);
    FillSpan(pRow, x0 + IMAGE_SAMPLES + 2, x0 + IMAGE_SAMPLES + 5, nWidth, dwTick);
    FillSpan(pRow, x0 + IMAGE_SAMPLES + 5, nWidth, nWidth, DISPLAY_WHITE);
}

DisplayText Text(const char* szText, double left, double top, double width, double height) {
    DisplayText t;
    std::snprintf(t.szText, sizeof(t.szText), "%s", szText);
    t.box = {left, top, width, height};
    return t;
}

} // namespace

void LineGreys(uint32_t* pOut, const uint16_t* pSamples, int nCount, int nBrightness) {
    FillGreys(pOut, pSamples, nCount, BrightnessShift(nBrightness));
}

int LineOfRow(int nRow, int nHeight, int nLineIndex) {
    const int nRows = nHeight - IMAGE_HEADER_ROWS;
    const int nFirst = nLineIndex - nRows;
    const int nLine = (nFirst + nRow - IMAGE_HEADER_ROWS) % LINE_STORE_SLOTS;
    return nLine < 0 ? nLine + LINE_STORE_SLOTS : nLine;
}

std::optional<ImageCell> LineImageCellAt(int x, int y, int nWidth, int nHeight, int nLineIndex) {
    const int nPixel = x - ImageLeft(nWidth);
    if (x < 0 || x >= nWidth || y < IMAGE_HEADER_ROWS || y >= nHeight || nPixel < 0 ||
        nPixel >= IMAGE_SAMPLES)
        return std::nullopt;
    return ImageCell{LineOfRow(y, nHeight, nLineIndex), nPixel};
}

void FillLineImage(uint32_t* pPixels, int nStride, int nWidth, int nHeight, int nLineIndex,
                   int nBrightness, const LineCorrection* pCorrection) {
    const int x0 = ImageLeft(nWidth);
    const int nShift = BrightnessShift(nBrightness);
    for (int y = 0; y < nHeight; ++y) {
        uint32_t* pRow = pPixels + static_cast<std::ptrdiff_t>(y) * nStride;
        if (y < IMAGE_HEADER_ROWS)
            FillHeaderRow(pRow, y, nWidth, x0);
        else
            FillLineRow(pRow, LineOfRow(y, nHeight, nLineIndex), nWidth, x0, nShift, pCorrection);
    }
}

std::vector<DisplayText> LineImageHeaderTexts(int nWidth) {
    const int x0 = ImageLeft(nWidth);
    // In a narrow view the caption keeps to the view's left edge, whole,
    // rather than losing its start beyond it.
    return {Text("Images Stream:", std::max(x0 - 90, 0), 0, 80, IMAGE_FRAME_TOP),
            Text("0", x0 - 20, 0, 40, IMAGE_FRAME_TOP),
            Text("256", x0 + 236, 0, 40, IMAGE_FRAME_TOP),
            Text("512", x0 + 492, 0, 40, IMAGE_FRAME_TOP)};
}

std::vector<DisplayText> LineImageNumberTexts(int nWidth, int nHeight, int nLineIndex) {
    const int nLeft = ImageLeft(nWidth) + IMAGE_SAMPLES + 5;
    std::vector<DisplayText> texts;
    if (nLeft >= nWidth)
        return texts; // no room right of the ticks
    for (int y = IMAGE_NUMBER_FIRST_ROW; y < nHeight - 8; ++y) {
        const uint32_t dwNumber = g_dwLineNumber[LineOfRow(y, nHeight, nLineIndex)];
        if (dwNumber % 100 != 0)
            continue;
        DisplayText t;
        std::snprintf(t.szText, sizeof(t.szText), "%u", dwNumber);
        t.box = {double(nLeft), double(y - 8), double(nWidth - nLeft), 16};
        texts.push_back(t);
    }
    return texts;
}
