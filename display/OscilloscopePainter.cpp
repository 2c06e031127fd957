#include "Acquisition.h"
#include "DisplayColours.h"
#include "OscilloscopeGeometry.h"
#include "TextDrawing.h"
#include "ViewPainter.h"

#include <QColor>
#include <QLine>
#include <QPen>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The grid's lines are one pixel wide and run along a row or a column, so the
// line from (x, 0) to (x, H) covers exactly the rectangle (x, 0, 1, H), and
// (0, y) to (W, y) the rectangle (0, y, W, 1). Filled as rectangles they cost
// next to nothing. Each label follows its line, so later lines cross earlier labels.
void DrawGrid(QPainter& painter, const OscilloscopeScale& scale) {
    const QColor gridColour = QColor::fromRgba(GRID_GREEN);
    for (const GridMark& m : OscilloscopeGrid(scale)) {
        painter.fillRect(QRect(m.x1, m.y1, std::max(m.x2 - m.x1, 1), std::max(m.y2 - m.y1, 1)),
                         gridColour);
        if (m.bLabelled)
            DrawDisplayText(painter, m.label, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// Aliased 3-pixel segments with flat ends, meeting end to end.
void DrawTrace(QPainter& painter, const OscilloscopeScale& scale, const uint16_t* pSamples) {
    std::array<TracePoint, SCOPE_MAX_POINTS> points;
    const int n = OscilloscopeTrace(scale, pSamples, points.data());
    if (n < 2)
        return;
    std::array<QLine, SCOPE_MAX_POINTS - 1> segments;
    for (int k = 1; k < n; ++k)
        segments[k - 1] = QLine(points[k - 1].x, points[k - 1].y, points[k].x, points[k].y);
    QPen pen(QColor::fromRgba(TRACE_RED), 3);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLines(segments.data(), n - 1);
}

} // namespace

const QImage& CViewPainter::ScopeBackground(const OscilloscopeScale& scale) {
    const QSize size(scale.nWidth, scale.nHeight);
    if (m_scopeBackground.size() == size && m_nBackgroundNominal == scale.nNominal)
        return m_scopeBackground;
    m_scopeBackground = QImage(size, QImage::Format_RGB32);
    m_nBackgroundNominal = scale.nNominal;
    m_scopeBackground.fill(DISPLAY_WHITE);
    QPainter painter(&m_scopeBackground);
    painter.setFont(DisplayFont(scale.FontSize()));
    painter.setPen(QColor::fromRgba(TEXT_GREEN));
    DrawGrid(painter, scale);
    return m_scopeBackground;
}

void CViewPainter::DrawOscilloscope(QImage& image, const CAcquisition& frame, int nDisplaySize) {
    const int nNewest = (frame.m_nLineIndex + LINE_STORE_SLOTS - 1) % LINE_STORE_SLOTS;
    const OscilloscopeScale scale =
        MakeOscilloscopeScale(image.width(), image.height(), nDisplaySize, g_nLineLength[nNewest]);
    const QImage& background = ScopeBackground(scale);
    std::memcpy(image.bits(), background.constBits(),
                static_cast<std::size_t>(image.sizeInBytes()));
    QPainter painter(&image);
    DrawTrace(painter, scale, g_wLineStore[nNewest]);
}
