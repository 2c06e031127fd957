/*
 * Turns plot geometry that has already been laid out into a white QImage painted with QPainter,
 * one render function per plot kind. Each render paints from back to front: outline fills, then
 * grid lines, then traces or bars, then the cursor column, then the frame, and finally the texts.
 * Each later layer covers the earlier ones. The local helpers build polygons from trace points,
 * draw a one-pixel red trace and fill an outline in a single colour.
 */
#include "PixelStatsPainter.h"
#include "DisplayColours.h"
#include "StreamHealthPainter.h"

#include <QPolygon>

namespace {

constexpr uint32_t kEnvelopeBlue = 0xFFC8D8FFu;
constexpr uint32_t kBandBlue = 0xFF7CA0F0u;

QPolygon Polygon(const std::vector<TracePoint>& points) {
    QPolygon polygon;
    for (const TracePoint& p : points)
        polygon << QPoint(p.x, p.y);
    return polygon;
}

void DrawTrace(QPainter& painter, const std::vector<TracePoint>& points) {
    QPen pen(QColor::fromRgba(TRACE_RED), 1);
    painter.setPen(pen);
    const QPolygon trace = Polygon(points);
    // A trace with a single point is drawn as a point rather than as a polyline with one vertex.
    if (trace.size() == 1)
        painter.drawPoint(trace[0]);
    else
        painter.drawPolyline(trace);
}

// An outline filled with its edge drawn too, so that a band thinner than a
// row still shows.
void FillOutline(QPainter& painter, const std::vector<TracePoint>& outline, uint32_t nColour) {
    painter.setPen(QColor::fromRgba(nColour));
    painter.setBrush(QColor::fromRgba(nColour));
    painter.drawPolygon(Polygon(outline));
    // The brush is cleared so that later polygons drawn with this painter are outlined only, not
    // filled.
    painter.setBrush(Qt::NoBrush);
}

} // namespace

QImage RenderProfilePlot(int nWidth, int nHeight, const ProfilePlot& plot) {
    QImage image = WhiteImage(nWidth, nHeight);
    QPainter painter(&image);
    // The envelope is filled before the band, so the band is painted over it where the two
    // overlap.
    FillOutline(painter, plot.envelope, kEnvelopeBlue);
    FillOutline(painter, plot.band, kBandBlue);
    DrawPlotLines(painter, plot.grid, GRID_GREEN);
    DrawTrace(painter, plot.mean);
    // A negative cursor column means there is no cursor, so no vertical line is drawn.
    if (plot.nCursorX >= 0)
        DrawPlotLines(painter, {{plot.nCursorX, plot.area.top, plot.nCursorX, plot.area.bottom}},
                      FRAME_BLUE);
    DrawPlotFrame(painter, plot.area);
    DrawPlotTexts(painter, plot.texts);
    return image;
}

QImage RenderValueHistogram(int nWidth, int nHeight, const ValueHistogram& hist) {
    QImage image = WhiteImage(nWidth, nHeight);
    QPainter painter(&image);
    DrawPlotLines(painter, hist.grid, GRID_GREEN);
    for (const ValueBar& bar : hist.bars)
        painter.fillRect(QRect(bar.x, bar.nTop, 1, hist.area.bottom - bar.nTop),
                         QColor::fromRgba(FRAME_BLUE));
    DrawPlotFrame(painter, hist.area);
    DrawPlotTexts(painter, hist.texts);
    return image;
}

QImage RenderSpectrumPlot(int nWidth, int nHeight, const SpectrumPlot& plot) {
    QImage image = WhiteImage(nWidth, nHeight);
    QPainter painter(&image);
    DrawPlotLines(painter, plot.grid, GRID_GREEN);
    DrawTrace(painter, plot.points);
    DrawPlotFrame(painter, plot.area);
    DrawPlotTexts(painter, plot.texts);
    return image;
}
