// The central view: drives the acquisition from its 10 ms timer and shows the
// line store as the scrolling image or the oscilloscope trace.
#pragma once

#include "ChildViewState.h"
#include "ViewPainter.h"

#include <QTimer>
#include <QWidget>

class CChildView : public QWidget, public CChildViewState {
public:
    explicit CChildView(QWidget* pParent = nullptr);

    // Timer 1, every 10 ms; each does nothing while the timer is already in
    // that state. Stopping keeps the tick counts.
    void StartAcqTimer();
    void StopAcqTimer();

    void OnTimer(int nIDEvent);

    QTimer m_acqTimer; // timer 1

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void OnPaint();

private:
    CViewPainter m_viewPainter;
};
