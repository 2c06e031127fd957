// The buttons' images as 24-bit pictures in XPM text: pure green (#00FF00)
// marks where nothing is drawn and is masked out when the image is loaded.
#include "TerminalImages.h"
#include "TerminalIds.h"

#include <QBitmap>
#include <QColor>

namespace {

// One row of text per row of pixels, so that each image reads as drawn.
// clang-format off

// A floppy disk.
const char* const kSave[] = {
    "16 16 6 1",
    "  c #00FF00",
    ". c #000000",
    "b c #2050A0",
    "g c #C0C0C0",
    "d c #404040",
    "w c #FFFFFF",
    "                ",
    " ............   ",
    " .bbggggggggb.  ",
    " .bbggggddggbb. ",
    " .bbggggddggbb. ",
    " .bbggggggggbb. ",
    " .bbbbbbbbbbbb. ",
    " .bwwwwwwwwwwb. ",
    " .bwwwwwwwwwwb. ",
    " .bwddddddddwb. ",
    " .bwwwwwwwwwwb. ",
    " .bwddddddddwb. ",
    " .bwwwwwwwwwwb. ",
    " .bbbbbbbbbbbb. ",
    " .............. ",
    "                ",
};

// An open folder.
const char* const kOpen[] = {
    "16 16 4 1",
    "  c #00FF00",
    ". c #000000",
    "o c #C08820",
    "y c #F8D050",
    "                ",
    "                ",
    "  ....          ",
    " .oooo.         ",
    " .ooooo......   ",
    " .oooooooooo.   ",
    " .oooooooooo.   ",
    " .ooo...........",
    " .oo.yyyyyyyyy. ",
    " .oo.yyyyyyyyy. ",
    " .o.yyyyyyyyy.  ",
    " .o.yyyyyyyyy.  ",
    " ..yyyyyyyyy.   ",
    " ............   ",
    "                ",
    "                ",
};

// A written sheet, crossed out.
const char* const kClear[] = {
    "16 16 5 1",
    "  c #00FF00",
    ". c #000000",
    "g c #C0C0C0",
    "w c #FFFFFF",
    "r c #D02020",
    "                ",
    "  ........      ",
    "  .wwwwww..     ",
    "  .wwwwww.w.    ",
    "  .wwwwww....   ",
    "  .rrggggwwrr   ",
    "  .wrrwwwwrr.   ",
    "  .wgrrggrrw.   ",
    "  .wwwrrrrww.   ",
    "  .wgggrrwww.   ",
    "  .wwwrrrrww.   ",
    "  .wgrrggrrw.   ",
    "  .wrrwwwwrr.   ",
    "  .wwwwwwwww.   ",
    "  ...........   ",
    "                ",
};

// A circular arrow.
const char* const kUpdate[] = {
    "16 16 2 1",
    "  c #00FF00",
    "b c #1878D0",
    "                ",
    "     bbbbbb     ",
    "   bbbbbbbbbb   ",
    "  bbb      bbb  ",
    "  bb        bb  ",
    " bb       bbbbbb",
    " bb        bbbb ",
    " bb         bb  ",
    " bb             ",
    " bb             ",
    "  bb            ",
    "  bbb      bb   ",
    "   bbbbbbbbbb   ",
    "     bbbbbb     ",
    "                ",
    "                ",
};

// A magnifier.
const char* const kSearch[] = {
    "16 16 4 1",
    "  c #00FF00",
    ". c #000000",
    "c c #C8E4FF",
    "h c #603010",
    "                ",
    "     ...        ",
    "   .......      ",
    "  ...ccc...     ",
    "  ..ccccc..     ",
    " ..ccccccc..    ",
    " ..ccccccc..    ",
    " ..ccccccc..    ",
    "  ..ccccc..     ",
    "  ...ccc...     ",
    "   .......hh    ",
    "     ...  hhh   ",
    "           hhh  ",
    "            hhh ",
    "             hhh",
    "              hh",
};

// clang-format on

const char* const* ImageText(int nBitmapId) {
    // Maps each of the five button ids to its XPM text. Each text's first string gives width,
    // height, colour count and characters per pixel, then the colour lines, then one string per
    // pixel row. A null pointer means the id has no picture.
    switch (nBitmapId) {
    case IDB_OPEN:
        return kOpen;
    case IDB_SAVE:
        return kSave;
    case IDB_CLEAR:
        return kClear;
    case IDB_UPDATE:
        return kUpdate;
    case IDB_SEARCH:
        return kSearch;
    default:
        return nullptr;
    }
}

} // namespace

// The pixmap is parsed from its XPM text anew on every call and the mask is set on that new
// pixmap, so callers never share one image.
QPixmap TerminalButtonImage(int nBitmapId) {
    const char* const* pImage = ImageText(nBitmapId);
    // An unknown id stops here with a null pixmap, so QPixmap's XPM reader is never handed a null
    // pointer.
    if (pImage == nullptr)
        return {};
    // QPixmap's constructor from an array of C strings reads XPM data. In every picture here the
    // space character is #00FF00, so the background is exactly that green.
    QPixmap image(pImage);
    // MaskInColor makes pixels of exactly this colour transparent and keeps every other colour
    // opaque. None of the palettes gives a drawn pixel pure green, so only the background
    // disappears.
    image.setMask(image.createMaskFromColor(QColor(0x00, 0xFF, 0x00), Qt::MaskInColor));
    return image;
}
