#include "TextDrawing.h"

#include <QRectF>
#include <QString>
#include <QTextLayout>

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

// Laid out for the painter's device, as QPainter::drawText lays out.
const CDisplayTextCache::LaidText& CDisplayTextCache::Laid(const QPainter& painter, int nPixelSize,
                                                           const char* szText) {
    auto [it, bNew] = m_laid.try_emplace({nPixelSize, szText});
    if (bNew) {
        QTextLayout layout(QString::fromLatin1(szText), DisplayFont(nPixelSize), painter.device());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        it->second.runs = layout.glyphRuns();
        it->second.width = line.naturalTextWidth();
        // Not line.height(): that is rounded up to whole pixels, the centring is not.
        it->second.height = line.ascent() + line.descent();
    }
    return it->second;
}

// Placed as QPainter::drawText places one line: centred on its unrounded
// height, and cut at the box only when it does not fit, since a cut changes
// the edge pixels of the ink. Switching the clip off again is cheaper than
// saving and restoring the painter's whole state.
void CDisplayTextCache::DrawLeft(QPainter& painter, int nPixelSize, const DisplayText& text) {
    const LaidText& laid = Laid(painter, nPixelSize, text.szText);
    const TextBox& b = text.box;
    const QRectF box(b.left, b.top, b.width, b.height);
    const QPointF origin(b.left, b.top + (b.height - laid.height) / 2);
    const bool bCut = !box.contains(QRectF(origin, QSizeF(laid.width, laid.height)));
    if (bCut)
        painter.setClipRect(box);
    for (const QGlyphRun& run : laid.runs)
        painter.drawGlyphRun(origin, run);
    if (bCut)
        painter.setClipping(false);
}
