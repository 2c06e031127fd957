/*
 * Turns the geometry's structs into images. Each render starts from a white image, draws the grid,
 * then the content, then the frame and finally the texts, so the frame and labels lie over the
 * bars and trace. The helpers take pixel coordinates exactly as the geometry gives them.
 */
#include "StreamHealthPainter.h"
#include "DisplayColours.h"
#include "TextDrawing.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

QImage WhiteImage(int nWidth, int nHeight) {
    // The image is at least 1x1, so a zero or negative widget size still yields an image.
    QImage image(std::max(nWidth, 1), std::max(nHeight, 1), QImage::Format_RGB32);
    image.fill(DISPLAY_WHITE);
    return image;
}

void DrawPlotLines(QPainter& painter, const std::vector<PlotLine>& lines, uint32_t nColour) {
    // Both end points are included: a row line from x1 to x2 is x2 - x1 + 1 pixels wide and one
    // pixel tall.
    for (const PlotLine& l : lines)
        painter.fillRect(QRect(l.x1, l.y1, l.x2 - l.x1 + 1, l.y2 - l.y1 + 1),
                         QColor::fromRgba(nColour));
}

void DrawPlotFrame(QPainter& painter, const PlotArea& a) {
    // The four edges are one-pixel lines held in PlotArea form, corners included.
    const PlotArea edges[] = {{a.left, a.top, a.right, a.top},
                              {a.left, a.bottom, a.right, a.bottom},
                              {a.left, a.top, a.left, a.bottom},
                              {a.right, a.top, a.right, a.bottom}};
    for (const PlotArea& e : edges)
        painter.fillRect(QRect(e.left, e.top, e.right - e.left + 1, e.bottom - e.top + 1),
                         QColor::fromRgba(FRAME_BLUE));
}

void DrawPlotTexts(QPainter& painter, const std::vector<PlotText>& texts) {
    painter.setFont(DisplayFont(HEALTH_FONT_PIXELS));
    painter.setPen(QColor::fromRgba(TEXT_GREEN));
    for (const PlotText& t : texts) {
        // The anchor sets only the horizontal alignment; every text is centred vertically in its
        // box.
        const int nAlign = (t.anchor == TextAnchor::Left    ? Qt::AlignLeft
                            : t.anchor == TextAnchor::Right ? Qt::AlignRight
                                                            : Qt::AlignHCenter) |
                           Qt::AlignVCenter;
        painter.drawText(QRectF(t.box.left, t.box.top, t.box.width, t.box.height), nAlign,
                         QString::fromStdString(t.strText));
    }
}

QImage RenderRatePlot(int nWidth, int nHeight, const RatePlot& plot) {
    QImage image = WhiteImage(nWidth, nHeight);
    QPainter painter(&image);
    DrawPlotLines(painter, plot.grid, GRID_GREEN);
    DrawPlotFrame(painter, plot.area);
    // Square ends, so that every second's point is covered even where the
    // trace turns.
    QPen pen(QColor::fromRgba(TRACE_RED), 2);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    QPolygon trace;
    for (const TracePoint& p : plot.points)
        trace << QPoint(p.x, p.y);
    // A single second gives no segment to draw, so that point is drawn on its own.
    if (trace.size() == 1)
        painter.drawPoint(trace[0]);
    else
        painter.drawPolyline(trace);
    DrawPlotTexts(painter, plot.texts);
    return image;
}

QImage RenderLengthHistogram(int nWidth, int nHeight, const LengthHistogram& hist) {
    QImage image = WhiteImage(nWidth, nHeight);
    QPainter painter(&image);
    DrawPlotLines(painter, hist.grid, GRID_GREEN);
    const PlotArea& a = hist.area;
    // Each bar is 3 pixels wide, spanning x - 1 to x + 1 around its column.
    const int nLeftOfColumn = HISTOGRAM_BAR_PIXELS / 2;
    // The height is bottom minus top, so the bar fills from its top down to the row above the
    // bottom edge.
    for (const HistogramBar& bar : hist.bars)
        painter.fillRect(QRect(bar.x - nLeftOfColumn, bar.nLinesTop, HISTOGRAM_BAR_PIXELS,
                               a.bottom - bar.nLinesTop),
                         QColor::fromRgba(FRAME_BLUE));
    // Odd lines are drawn over all lines, so that a few of them show even
    // right beside a column of millions.
    for (const HistogramBar& bar : hist.bars)
        painter.fillRect(QRect(bar.x - nLeftOfColumn, bar.nOddTop, HISTOGRAM_BAR_PIXELS,
                               a.bottom - bar.nOddTop),
                         QColor::fromRgba(TRACE_RED));
    // The frame is drawn after the bars, so bars at the edges do not hide it.
    DrawPlotFrame(painter, a);
    DrawPlotTexts(painter, hist.texts);
    return image;
}
