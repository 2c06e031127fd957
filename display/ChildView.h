// The central view: drives the acquisition from its 10 ms timer and shows the
// line store as the scrolling image or the oscilloscope trace, and says what
// lies under the mouse.
#pragma once

#include "ChildViewReadout.h"
#include "ChildViewState.h"
#include "ViewPainter.h"

#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class CChildView : public QWidget, public CChildViewState {
public:
    explicit CChildView(QWidget* pParent = nullptr);

    // Timer 1, every 10 ms; each does nothing while the timer is already in
    // that state. Stopping keeps the tick counts.
    void StartAcqTimer();
    void StopAcqTimer();

    void OnTimer(int nIDEvent);

    // The line image and the oscilloscope drawn corrected from the next paint
    // on; null or empty draws the lines as they came. The line store, and so
    // the recording, keep the raw lines.
    void SetCorrection(std::shared_ptr<const LineCorrection> pCorrection);

    QTimer m_acqTimer; // timer 1
    // Told the readout of the point under the mouse whenever it changes, by a
    // move or by a paint under a still mouse; empty once the mouse has left.
    std::function<void(const QString&)> m_onCursorReadout;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void OnPaint();

private:
    void UpdateCursorReadout();

    CViewPainter m_viewPainter;
    std::shared_ptr<const LineCorrection> m_pCorrection;
    ViewPicture m_shown;            // what the last paint drew
    std::optional<QPoint> m_cursor; // the mouse, while over the view
    QString m_strReadout;
};
