#include "RibbonToolTip.h"

#include <QEvent>

CRibbonToolTip::CRibbonToolTip(QWidget* pParent) : QLabel(pParent, Qt::ToolTip) {
    setAccessibleName(QStringLiteral("Ribbon tooltip"));
    setTextFormat(Qt::RichText);
    setMargin(kMargin);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    m_delay.setSingleShot(true);
    m_delay.setInterval(kInitialDelayMs);
    connect(&m_delay, &QTimer::timeout, this, [this] {
        if (m_pTarget != nullptr && m_pTarget->underMouse())
            ShowFor(m_pTarget);
    });
}

void CRibbonToolTip::Watch(QWidget* pButton) {
    pButton->installEventFilter(this);
}

void CRibbonToolTip::ShowFor(QWidget* pButton) {
    setText(pButton->toolTip());
    // As wide as the text on one line, at most kMaxWidth; wrapped to that
    // width, as high as it then needs.
    setWordWrap(false);
    const int nWidth = qMin(QLabel::sizeHint().width(), kMaxWidth);
    setWordWrap(true);
    setFixedSize(nWidth, heightForWidth(nWidth));
    move(pButton->mapToGlobal(QPoint(0, pButton->height() + kMargin)));
    show();
}

void CRibbonToolTip::Close() {
    m_delay.stop();
    hide();
}

bool CRibbonToolTip::eventFilter(QObject* pWatched, QEvent* pEvent) {
    switch (pEvent->type()) {
    case QEvent::Enter:
        m_pTarget = qobject_cast<QWidget*>(pWatched);
        m_delay.start();
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        Close();
        break;
    case QEvent::ToolTip:
        return true; // Qt's own tip would open at once and in its own shape
    default:
        break;
    }
    return QLabel::eventFilter(pWatched, pEvent);
}
