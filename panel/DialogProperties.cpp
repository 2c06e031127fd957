#include "DialogProperties.h"
#include "PropertiesIds.h"

#include <QThread>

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
