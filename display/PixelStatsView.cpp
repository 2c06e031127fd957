/*
 * Interactive profile plot widget that keeps a visible pixel range and a cursor pixel over figures
 * held by reference. It repaints by laying out a plot with the geometry helpers and handing it to
 * the painter. The wheel, the + and - keys and left-button drags change the range through Zoom,
 * SetRange or SpanRange. Mouse movement, clicks and arrow keys move the cursor through SetCursor,
 * which reports each change through m_onCursor. OnFigures has to be called after the figures
 * change so that the range and the cursor are brought back inside the new pixel count.
 */
#include "PixelStatsView.h"
#include "PixelStatsPainter.h"
#include "PixelStatsText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>

namespace {
// A factor of 0.8 narrows the range by a fifth for each step; its inverse, 1.25, widens it.
constexpr double kZoomStep = 0.8;  // of the range, per wheel notch or key press
constexpr int kDragPixels = 4;     // a press that moves less is a click
} // namespace

CPixelProfileView::CPixelProfileView(const PixelFigures& figures) : m_figures(figures) {
    setAccessibleName(QStringLiteral("Profile"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(480, 200);
}

void CPixelProfileView::OnFigures() {
    // An unzoomed view follows the new pixel count. A zoom is kept only while its last pixel still
    // lies inside the new width.
    if (!m_bZoomed || m_range.nLast >= Width())
        ResetZoom();
    // A cursor beyond the new width is cleared, and SetCursor tells the listener about it.
    if (m_nCursor >= Width())
        SetCursor(-1);
    update();
}

void CPixelProfileView::ResetZoom() {
    m_bZoomed = false;
    // With no pixels the range becomes {0, 0} instead of {0, -1}.
    m_range = {0, std::max(Width(), 1) - 1};
    update();
}

void CPixelProfileView::SetRange(const PixelRange& range) {
    m_range = range;
    // The zoom flag comes from comparing with the full range, so setting the full range explicitly
    // counts as unzoomed.
    m_bZoomed = range != PixelRange{0, std::max(Width(), 1) - 1};
    update();
}

void CPixelProfileView::SetCursor(int nPixel) {
    // Returning early on an unchanged pixel means m_onCursor fires only on real changes.
    if (nPixel == m_nCursor)
        return;
    m_nCursor = nPixel;
    if (m_onCursor)
        m_onCursor(nPixel);
    update();
}

QImage CPixelProfileView::Render(int nWidth, int nHeight) const {
    // The minima and maxima as the plot takes them: in DN like the rest.
    const std::vector<double> min(m_figures.min.begin(), m_figures.min.end());
    const std::vector<double> max(m_figures.max.begin(), m_figures.max.end());
    return RenderProfilePlot(
        nWidth, nHeight,
        MakeProfilePlot(nWidth, nHeight, {m_figures.mean, m_figures.stdDev, min, max}, m_range,
                        m_nCursor, CursorReading(m_figures, m_nCursor),
                        "Mean (red), ±σ (blue) and min/max of every pixel, DN"));
}

void CPixelProfileView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Render(width(), height()));
}

int CPixelProfileView::PixelAt(int x) const {
    return ProfilePixelAt(MakePlotArea(width(), height()), m_range, x);
}

void CPixelProfileView::Zoom(double dPixel, double dFactor) {
    if (Width() > 0)
        SetRange(ZoomRange(m_range, Width(), dPixel, dFactor));
}

void CPixelProfileView::wheelEvent(QWheelEvent* pEvent) {
    // One notch is 120 units of angleDelta, and each notch multiplies the range by 0.8. For
    // example, two notches of -120 each give 0.8^-2 = 1.5625 times the range.
    const double dNotches = pEvent->angleDelta().y() / 120.0;
    if (dNotches != 0)
        Zoom(PixelAt(static_cast<int>(pEvent->position().x())), std::pow(kZoomStep, dNotches));
    pEvent->accept();
}

void CPixelProfileView::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || Width() == 0)
        return QWidget::mousePressEvent(pEvent);
    m_nDragFrom = PixelAt(static_cast<int>(pEvent->position().x()));
    m_xDragFrom = static_cast<int>(pEvent->position().x());
}

void CPixelProfileView::mouseMoveEvent(QMouseEvent* pEvent) {
    const PlotArea area = MakePlotArea(width(), height());
    const int x = static_cast<int>(pEvent->position().x());
    // Outside the plot area, or with no pixels, the cursor stays where it was rather than being
    // cleared.
    SetCursor(Width() > 0 && x >= area.left && x <= area.right ? PixelAt(x) : m_nCursor);
}

void CPixelProfileView::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || m_nDragFrom < 0)
        return QWidget::mouseReleaseEvent(pEvent);
    const int x = static_cast<int>(pEvent->position().x());
    // A release less than 4 screen pixels from the press counts as a click and places the cursor.
    // A longer movement selects the pixels from where the press was to where it was released.
    if (std::abs(x - m_xDragFrom) >= kDragPixels)
        SetRange(SpanRange(m_nDragFrom, PixelAt(x), Width()));
    else
        SetCursor(PixelAt(x));
    // Clearing the start means a later release with no press recorded here is passed on to
    // QWidget.
    m_nDragFrom = -1;
}

void CPixelProfileView::keyPressEvent(QKeyEvent* pEvent) {
    // Keys act around the cursor, or around the middle of the visible range when there is no
    // cursor. For example, a range of 100..299 gives 199.
    const int nCentre = m_nCursor >= 0 ? m_nCursor : (m_range.nFirst + m_range.nLast) / 2;
    switch (pEvent->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (Width() > 0)
            SetCursor(std::clamp(nCentre + (pEvent->key() == Qt::Key_Left ? -1 : 1), 0,
                                 Width() - 1));
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        Zoom(nCentre, kZoomStep);
        break;
    case Qt::Key_Minus:
        Zoom(nCentre, 1 / kZoomStep);
        break;
    default:
        return QWidget::keyPressEvent(pEvent);
    }
}
