#include "ChildView.h"

#include "Acquisition.h"

#include <QMouseEvent>
#include <QPainter>

CChildView::CChildView(QWidget* pParent) : QWidget(pParent) {
    // The paint covers the whole client area, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true); // the readout follows the mouse without a button held
    m_acqTimer.setTimerType(Qt::PreciseTimer);
    m_acqTimer.setInterval(ACQ_TIMER_PERIOD_MS);
    QObject::connect(&m_acqTimer, &QTimer::timeout, this, [this] { OnTimer(ACQ_TIMER_ID); });
}

void CChildView::StartAcqTimer() {
    if (m_bTimerRunning)
        return;
    m_acqTimer.start();
    m_bTimerRunning = 1;
}

void CChildView::StopAcqTimer() {
    if (!m_bTimerRunning)
        return;
    m_acqTimer.stop();
    m_bTimerRunning = 0;
}

void CChildView::OnTimer(int nIDEvent) {
    if (OnTimerTick(nIDEvent))
        update();
}

void CChildView::SetCorrection(std::shared_ptr<const LineCorrection> pCorrection) {
    if (pCorrection != nullptr && pCorrection->Empty())
        pCorrection.reset();
    m_pCorrection = std::move(pCorrection);
    update();
}

void CChildView::paintEvent(QPaintEvent*) {
    OnPaint();
}

// The picture is made off screen and reaches the window in one copy, so the
// window never shows a half-drawn frame.
void CChildView::OnPaint() {
    QPainter dc(this);
    if (m_bPainting)
        return;
    m_bPainting = 1;
    const QImage image =
        m_viewPainter.Render(m_pFrame, m_nDisplaySize, size(), m_pCorrection.get());
    if (!image.isNull())
        dc.drawImage(0, 0, image);
    m_shown = {};
    if (m_pFrame != nullptr) {
        m_shown.bOscilloscope = m_pFrame->m_bOscilloscope == 1;
        m_shown.nDisplaySize = m_nDisplaySize;
        m_shown.nLineIndex = m_pFrame->m_nLineIndex;
        m_shown.nWidth = width();
        m_shown.nHeight = height();
        m_shown.pCorrection = m_pCorrection;
    }
    m_bPainting = 0;
    // Each paint moves the lines under a still mouse.
    UpdateCursorReadout();
}

void CChildView::mouseMoveEvent(QMouseEvent* pEvent) {
    m_cursor = pEvent->position().toPoint();
    UpdateCursorReadout();
    QWidget::mouseMoveEvent(pEvent);
}

void CChildView::leaveEvent(QEvent* pEvent) {
    m_cursor.reset();
    UpdateCursorReadout();
    QWidget::leaveEvent(pEvent);
}

// Points map to lines as the last paint placed them, not as fetches since would.
void CChildView::UpdateCursorReadout() {
    const QString strReadout =
        m_cursor ? QString::fromStdString(CursorReadoutText(m_shown, m_cursor->x(), m_cursor->y()))
                 : QString();
    if (strReadout == m_strReadout)
        return;
    m_strReadout = strReadout;
    if (m_onCursorReadout)
        m_onCursorReadout(m_strReadout);
}
