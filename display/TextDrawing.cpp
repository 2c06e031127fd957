#include "TextDrawing.h"

#include <QRectF>
#include <QString>

QFont DisplayFont(int nPixelSize) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(nPixelSize);
    return font;
}

void DrawDisplayText(QPainter& painter, const DisplayText& text, int nAlignment) {
    const TextBox& b = text.box;
    painter.drawText(QRectF(b.left, b.top, b.width, b.height), nAlignment,
                     QString::fromLatin1(text.szText));
}

void DrawDisplayTexts(QPainter& painter, const std::vector<DisplayText>& texts, int nAlignment) {
    for (const DisplayText& t : texts)
        DrawDisplayText(painter, t, nAlignment);
}
