#include "ChildView.h"

#include <QPainter>

CChildView::CChildView(QWidget* pParent) : QWidget(pParent) {
    // The paint covers the whole client area, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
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
    const QImage image = m_viewPainter.Render(m_pFrame, m_nDisplaySize, size());
    if (!image.isNull())
        dc.drawImage(0, 0, image);
    m_bPainting = 0;
}
