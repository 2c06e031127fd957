/*
 * Paints the line image into a QImage. FillLineImage writes the pixels straight into the image's
 * memory, or the image is filled white when there is no acquisition frame. Only after that does a
 * QPainter draw the green header captions and, with a frame, the red line numbers on top of the
 * finished pixels.
 */
#include "Acquisition.h"
#include "DisplayColours.h"
#include "LineImage.h"
#include "TextDrawing.h"
#include "ViewPainter.h"

#include <QColor>

void CViewPainter::DrawLineImage(QImage& image, const CAcquisition* pFrame,
                                 const LineCorrection* pCorrection) {
    const int W = image.width();
    const int H = image.height();
    // Before the frame connects the view there is no store to show.
    if (pFrame != nullptr) {
        // The stride is bytesPerLine divided by four, so rows are counted in 32-bit pixels.
        FillLineImage(reinterpret_cast<uint32_t*>(image.bits()),
                      static_cast<int>(image.bytesPerLine() / 4), W, H, pFrame->m_nLineIndex,
                      pFrame->m_nBrightness, pCorrection);
    } else {
        image.fill(DISPLAY_WHITE);
    }

    QPainter painter(&image);
    painter.setFont(DisplayFont(10));
    painter.setPen(QColor::fromRgba(TEXT_GREEN));
    DrawDisplayTexts(painter, LineImageHeaderTexts(W), Qt::AlignHCenter | Qt::AlignVCenter);
    if (pFrame != nullptr) {
        painter.setPen(QColor::fromRgba(LABEL_RED));
        DrawDisplayTexts(painter, LineImageNumberTexts(W, H, pFrame->m_nLineIndex),
                         Qt::AlignLeft | Qt::AlignVCenter);
    }
}
