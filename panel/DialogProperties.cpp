#include "DialogProperties.h"
#include "PropertiesIds.h"

#include <QResizeEvent>
#include <QThread>

CDialogProperties::CDialogProperties() {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    hide();
}

bool CDialogProperties::Create(QWidget* pParent) {
    setParent(pParent);
    if (!m_dlgProperties.Create(this))
        return false;
    m_nDlgWidth = m_dlgProperties.width();
    m_nDlgHeight = m_dlgProperties.height();
    m_dlgProperties.move(contentsRect().topLeft());
    m_dlgProperties.show();
    show();
    return true;
}

// From another thread the text is queued, so the caller never waits for this
// thread; texts keep their order.
void CDialogProperties::SetProgressText(const std::wstring& strText) {
    if (QThread::currentThread() == thread()) {
        m_dlgProperties.SetDlgItemText(IDC_PROGRESS, strText);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, strText] { m_dlgProperties.SetDlgItemText(IDC_PROGRESS, strText); },
        Qt::QueuedConnection);
}

void CDialogProperties::resizeEvent(QResizeEvent* pEvent) {
    QFrame::resizeEvent(pEvent);
    QRect client = contentsRect();
    if (client.width() < m_nDlgWidth)
        client.setWidth(m_nDlgWidth);
    if (client.height() < m_nDlgHeight)
        client.setHeight(m_nDlgHeight);
    m_dlgProperties.setGeometry(client);
}
