// Dialog units to pixels, as the classic dialog managers map them: a horizontal
// unit is a quarter of the dialog font's average character width, a vertical
// unit an eighth of its height.
#pragma once

struct DialogBaseUnits {
    double fBaseX; // average character width in pixels
    double fBaseY; // character height in pixels
};

// nAlphabetWidth: the width in pixels of "A" to "Z" followed by "a" to "z" in
// the dialog font; nHeight: the font's height (ascent plus descent).
//
// The classic average is the letters' mean width rounded to whole pixels. The
// faces here set capitals, digits and underscores wider against that mean than
// the face the templates were designed with, so a horizontal unit a twelfth
// wider gives their texts the room the design gave them.
DialogBaseUnits BaseUnitsFromFont(int nAlphabetWidth, int nHeight);

struct PixelRect {
    int x, y, cx, cy;
};

// A rectangle in dialog units in pixels. Its edges are converted, not its
// size, so that controls that touch in dialog units touch in pixels.
PixelRect DialogRectToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);
