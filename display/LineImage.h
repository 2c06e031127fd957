// The scrolling line image: one line of the store per pixel row, the newest at
// the bottom, 512 samples across as grey levels, under a 15-row header.
// Everything here is plain pixels and rectangles; the drawing layer adds the
// texts in its font.
#pragma once

#include "TextBox.h"

#include <cstdint>
#include <optional>
#include <vector>

struct LineCorrection;

inline constexpr int IMAGE_SAMPLES = 512;
inline constexpr int IMAGE_HEADER_ROWS = 15;      // rows 0..14 show no line
inline constexpr int IMAGE_FRAME_TOP = 12;        // frame lines and middle mark start here
inline constexpr int IMAGE_NUMBER_FIRST_ROW = 23; // a number's 16-row box stays below the header

// Column of the image's first sample (negative when the view is narrower than 512).
inline int ImageLeft(int nWidth) {
    return (nWidth - IMAGE_SAMPLES) / 2;
}

// Slot shown in row nRow (from IMAGE_HEADER_ROWS on) of a view nHeight high.
int LineOfRow(int nRow, int nHeight, int nLineIndex);

// The sample under point (x, y) of the view: the slot its row shows and the
// sample's index in the line. Nothing over the header, the frame, the ticks or
// beside the image. Whether the line reaches that far is the store's to say.
struct ImageCell {
    int nSlot = 0;
    int nPixel = 0;
};
std::optional<ImageCell> LineImageCellAt(int x, int y, int nWidth, int nHeight, int nLineIndex);

// Fills W x H pixels (rows nStride pixels apart) from the line store, the
// newest line being slot nLineIndex - 1. Columns outside the view are cut off.
// With a correction, each row's samples are corrected as they are drawn.
void FillLineImage(uint32_t* pPixels, int nStride, int nWidth, int nHeight, int nLineIndex,
                   int nBrightness, const LineCorrection* pCorrection = nullptr);

// Samples as the image's greys at brightness step nBrightness (0 to 8, the
// panel's 1 to 256): the display's pixel rule, for pictures made elsewhere.
void LineGreys(uint32_t* pOut, const uint16_t* pSamples, int nCount, int nBrightness);

// "Images Stream:" and the scale's "0", "256", "512" above the image.
std::vector<DisplayText> LineImageHeaderTexts(int nWidth);

// The numbers beside the ticks of every hundredth line, for the rows whose
// 16-row box fits between the header and the bottom.
std::vector<DisplayText> LineImageNumberTexts(int nWidth, int nHeight, int nLineIndex);
