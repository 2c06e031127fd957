// Looking at rendered pictures: where text ink lies and in which colour.
#pragma once

#include "TextBox.h"

#include <QImage>
#include <QRect>
#include <cmath>
#include <cstdint>

// Pixels neither white nor of the background drawing's colour inside an area:
// anti-aliased text on white.
struct InkExtent {
    int nCount = 0;
    QRect bounds;
};

inline InkExtent InkIn(const QImage& image, QRect area, QRgb dwBackground = 0xFFFFFFFFu) {
    InkExtent ink;
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != 0xFFFFFFFFu && image.pixel(x, y) != dwBackground) {
                ++ink.nCount;
                ink.bounds |= QRect(x, y, 1, 1);
            }
    return ink;
}

// The pixels a text box can touch.
inline QRect BoxPixels(const TextBox& b) {
    return QRect(static_cast<int>(b.left) - 1, static_cast<int>(b.top) - 1,
                 static_cast<int>(b.width) + 3, static_cast<int>(b.height) + 3);
}

// Anti-aliased text of one colour on white: each pixel lies the same fraction
// (its coverage) of the way from white to the text's colour in every channel,
// so a pixel of a different colour, or of a lighter or darker shade, does not.
inline bool IsInkOnWhite(QRgb p, QRgb dwInk) {
    const int way[3] = {255 - qRed(dwInk), 255 - qGreen(dwInk), 255 - qBlue(dwInk)};
    const int gone[3] = {255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p)};
    int nLongest = 0;
    for (int c = 1; c < 3; ++c)
        if (way[c] > way[nLongest])
            nLongest = c;
    const double coverage = static_cast<double>(gone[nLongest]) / way[nLongest];
    if (coverage < 0 || coverage > 1)
        return false;
    for (int c = 0; c < 3; ++c)
        if (std::abs(gone[c] - coverage * way[c]) > 1.5)
            return false;
    return true;
}
