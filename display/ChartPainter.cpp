/*
 * Paints a ChartPlot into a white image in layers. The grid comes first, then the traces and
 * legend swatches, clipped and antialiased. Last come the frame and texts, unclipped and without
 * antialiasing.
 */
#include "ChartPainter.h"
#include "DisplayColours.h"
#include "StreamHealthPainter.h"

#include <QPolygon>

namespace {

constexpr int kMarkerRadius = 2;

} // namespace

QImage RenderChartPlot(int nWidth, int nHeight, const ChartPlot& plot) {
    QImage image = WhiteImage(nWidth, nHeight);
    QPainter painter(&image);
    // The grid is drawn before antialiasing is switched on, so its lines stay one pixel sharp.
    DrawPlotLines(painter, plot.grid, GRID_GREEN);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip reaches one pixel further right and down so that points on the area's right and
    // bottom edges still show.
    painter.setClipRect(
        QRect(plot.area.left, plot.area.top, plot.area.Width() + 1, plot.area.Height() + 1));
    for (const ChartTrace& trace : plot.traces) {
        const QColor colour = QColor::fromRgba(trace.nColour);
        if (trace.bLine) {
            QPolygon line;
            for (const TracePoint& p : trace.points)
                line << QPoint(p.x, p.y);
            painter.setPen(QPen(colour, 1.5));
            painter.drawPolyline(line);
        } else {
            painter.setPen(colour);
            painter.setBrush(colour);
            for (const TracePoint& p : trace.points)
                painter.drawEllipse(QPoint(p.x, p.y), kMarkerRadius, kMarkerRadius);
            // The brush is cleared after the filled markers so that the shapes drawn next are
            // outlines only.
            painter.setBrush(Qt::NoBrush);
        }
    }
    for (const ChartLegendSwatch& swatch : plot.swatches) {
        const QColor colour = QColor::fromRgba(swatch.nColour);
        const QPoint from(swatch.from.x, swatch.from.y);
        const QPoint to(swatch.to.x, swatch.to.y);
        if (swatch.bLine) {
            // Through the pixels' middles, so that the row is in full colour.
            painter.setPen(QPen(colour, 1.5));
            painter.drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
        } else {
            painter.setPen(colour);
            painter.setBrush(colour);
            // The marker sits at the swatch's middle: a swatch from a.left + 6 to a.left + 20 puts
            // it at a.left + 13.
            painter.drawEllipse((from + to) / 2, kMarkerRadius, kMarkerRadius);
            painter.setBrush(Qt::NoBrush);
        }
    }
    // Clipping ends before the frame and texts, since the scale labels lie in the margins outside
    // the area.
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawPlotFrame(painter, plot.area);
    DrawPlotTexts(painter, plot.texts);
    return image;
}
