#include "Acquisition.h"
#include "DisplayColours.h"
#include "LineCorrection.h"
#include "OscilloscopeGeometry.h"
#include "TextDrawing.h"
#include "ViewPainter.h"

#include <QColor>
#include <QLine>
#include <QPen>
#include <algorithm>
#include <array>

namespace {

// The grid's lines are one pixel wide and run along a row or a column, so the
// line from (x, 0) to (x, H) covers exactly the rectangle (x, 0, 1, H), and
// (0, y) to (W, y) the rectangle (0, y, W, 1). Filled as rectangles they cost
// next to nothing. Each label follows its line, so later lines cross earlier labels.
void DrawGrid(QPainter& painter, const OscilloscopeScale& scale, CDisplayTextCache& labels) {
    const QColor gridColour = QColor::fromRgba(GRID_GREEN);
    const int nFont = scale.FontSize();
    painter.setPen(QColor::fromRgba(TEXT_GREEN));
    for (const GridMark& m : OscilloscopeGrid(scale)) {
        painter.fillRect(QRect(m.x1, m.y1, std::max(m.x2 - m.x1, 1), std::max(m.y2 - m.y1, 1)),
                         gridColour);
        if (m.bLabelled)
            labels.DrawLeft(painter, nFont, m.label);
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

// Grid and labels are drawn anew under every trace: with the labels laid out
// once, that costs less than copying a kept background, and a new size costs
// nothing more. A correction touches only the samples of the one line drawn.
void CViewPainter::DrawOscilloscope(QImage& image, const CAcquisition& frame, int nDisplaySize,
                                    const LineCorrection* pCorrection) {
    const int nNewest = (frame.m_nLineIndex + LINE_STORE_SLOTS - 1) % LINE_STORE_SLOTS;
    const OscilloscopeScale scale =
        MakeOscilloscopeScale(image.width(), image.height(), nDisplaySize, g_nLineLength[nNewest]);
    image.fill(DISPLAY_WHITE);
    QPainter painter(&image);
    DrawGrid(painter, scale, m_scopeLabels);
    const uint16_t* pSamples = g_wLineStore[nNewest];
    std::array<uint16_t, SCOPE_MAX_POINTS> corrected;
    if (pCorrection != nullptr) {
        pCorrection->Apply(pSamples, corrected.data(), scale.nSamples);
        pSamples = corrected.data();
    }
    DrawTrace(painter, scale, pSamples);
}
