// What the view shows under the mouse, in words for the status bar: the
// inverse of the line image's and the oscilloscope's drawing, read from the
// picture last drawn. No window needed.
#pragma once

#include "LineCorrection.h"
#include "OscilloscopeGeometry.h"

#include <memory>
#include <string>

// What a picture was drawn from: enough to say what lies under a point of it.
struct ViewPicture {
    bool bOscilloscope = false;
    int nDisplaySize = DISPLAY_SIZE_AUTO;
    int nLineIndex = 0; // the newest line's slot + 1 when drawn
    int nWidth = 0;     // 0: nothing drawn from the line store
    int nHeight = 0;
    std::shared_ptr<const LineCorrection> pCorrection; // null: drawn raw
};

// Over the line image "Pixel 212, line 1,234,567: 31,402", over the
// oscilloscope's newest line "Pixel 212: 31,402", each with
// " (corrected 30,118)" while drawn corrected. Pixels count from 0. Empty where
// the point shows no sample: the header, the margins, beyond a line's length.
std::string CursorReadoutText(const ViewPicture& picture, int x, int y);
