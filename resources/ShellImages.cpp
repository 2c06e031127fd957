/*
 * Cuts the main window's pictures out of image strips built into the program's resources. A ribbon
 * strip or the pane strip is loaded by its id, and the wanted square is copied out. Pane pictures
 * also get pure green masked out. A null pixmap stands for any strip, id or index that has no
 * picture.
 */
#include "ShellImages.h"

#include <QBitmap>
#include <QColor>
#include <QString>

namespace {

// Pane ids start here, so pane 4000 takes the strip's first square and 4001 its second.
constexpr int kFirstPaneId = 4000;

// The square picture nIndex of a strip laid out left to right.
QPixmap Cut(const QString& strPath, int nIndex, int nSize) {
    const QPixmap strip(strPath);
    // A strip that fails to load, a negative index, or a square running past the strip's right
    // edge gives a null pixmap. For example, index 2 of a 64-pixel strip of 32-pixel squares needs
    // 96 pixels.
    if (strip.isNull() || nIndex < 0 || (nIndex + 1) * nSize > strip.width())
        return {};
    return strip.copy(nIndex * nSize, 0, nSize, nSize);
}

} // namespace

QPixmap RibbonImage(int nStripId, int nIndex) {
    switch (nStripId) {
    case IDR_RIBBON_DRIVER:
    case IDR_RIBBON_USB_DEVICE:
    case IDR_RIBBON_DEVICE_ACTIONS:
    case IDR_RIBBON_ABOUT:
    case IDR_RIBBON_FILES:
    case IDR_RIBBON_SENSOR:
    case IDR_RIBBON_SETTINGS:
    case IDR_RIBBON_RECORDING:
        return Cut(QStringLiteral(":/images/ribbon_%1.png").arg(nStripId), nIndex,
                   RIBBON_IMAGE_SIZE);
    default:
        return {};
    }
}

QIcon ProgramIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/images/icon_128_32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/images/icon_128_16.png"), QSize(16, 16));
    return icon;
}

QPixmap PaneImage(int nPaneId) {
    QPixmap image = Cut(QStringLiteral(":/images/bitmap_%1.png").arg(IDB_PANE_IMAGES),
                        nPaneId - kFirstPaneId, PANE_IMAGE_SIZE);
    if (!image.isNull())
        image.setMask(image.createMaskFromColor(QColor(0, 255, 0)));
    return image;
}
