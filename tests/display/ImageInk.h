// Looking at rendered pictures: where text ink lies and in which colour.
#pragma once

#include "TextBox.h"

#include <QImage>
#include <QRect>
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

// Text in green on white keeps red and blue equal and below green; text in red
// keeps green and blue equal and below red.
inline bool IsGreenInk(QRgb p) {
    return qRed(p) == qBlue(p) && qGreen(p) > qRed(p);
}
inline bool IsRedInk(QRgb p) {
    return qGreen(p) == qBlue(p) && qRed(p) > qGreen(p);
}
