/*
 * Maps a point of the view back to the sample drawn there, using the picture last painted. Words
 * the sample's raw value, and its corrected value when a correction was in use.
 */
#include "ChildViewReadout.h"

#include "AcquisitionBuffers.h"
#include "LineImage.h"
#include "StreamHealthText.h"

#include <algorithm>

namespace {

struct Sample {
    int nSlot = -1; // -1: no sample under the point
    int nPixel = 0;
};

Sample OscilloscopeSampleAt(const ViewPicture& picture, int x, int y) {
    // The newest line sits one slot before nLineIndex, wrapping, so an index of 0 means the last
    // slot.
    const int nNewest = (picture.nLineIndex + LINE_STORE_SLOTS - 1) % LINE_STORE_SLOTS;
    const OscilloscopeScale scale = MakeOscilloscopeScale(
        picture.nWidth, picture.nHeight, picture.nDisplaySize, g_nLineLength[nNewest]);
    // Rows outside the picture show no sample; within it only x picks the sample.
    const int k = y >= 0 && y < picture.nHeight ? scale.SampleAt(x) : -1;
    return k < 0 ? Sample{} : Sample{nNewest, k};
}

// Beyond its length a line shows white, not a sample.
Sample ImageSampleAt(const ViewPicture& picture, int x, int y) {
    const auto cell = LineImageCellAt(x, y, picture.nWidth, picture.nHeight, picture.nLineIndex);
    // The clamp keeps a negative or over-long recorded length within 0 to IMAGE_SAMPLES.
    if (!cell || cell->nPixel >= std::clamp(g_nLineLength[cell->nSlot], 0, IMAGE_SAMPLES))
        return {};
    return {cell->nSlot, cell->nPixel};
}

} // namespace

std::string CursorReadoutText(const ViewPicture& picture, int x, int y) {
    const Sample s =
        picture.bOscilloscope ? OscilloscopeSampleAt(picture, x, y) : ImageSampleAt(picture, x, y);
    if (s.nSlot < 0)
        return {};
    const uint16_t* pLine = g_wLineStore[s.nSlot];
    std::string strText = "Pixel " + std::to_string(s.nPixel);
    if (!picture.bOscilloscope)
        strText += ", line " + GroupedNumber(g_dwLineNumber[s.nSlot]);
    strText += ": " + GroupedNumber(pLine[s.nPixel]);
    if (picture.pCorrection != nullptr) {
        uint16_t wCorrected[LINE_SLOT_SAMPLES];
        // Only the samples up to and including the one shown are corrected into the local buffer.
        picture.pCorrection->Apply(pLine, wCorrected, s.nPixel + 1);
        strText += " (corrected " + GroupedNumber(wCorrected[s.nPixel]) + ")";
    }
    return strText;
}
