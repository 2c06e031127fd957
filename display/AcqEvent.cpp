#include "AcqEvent.h"

#include <QCoreApplication>
#include <QMetaObject>

std::optional<AcqMessage> AcqMessageOf(const QEvent& event) {
    const int nNumber = static_cast<int>(event.type()) - QEvent::User;
    if (nNumber < static_cast<int>(WM_ACQ_REFRESH_TERMINAL) ||
        nNumber > static_cast<int>(WM_ACQ_SECOND_UPDATE))
        return std::nullopt;
    return static_cast<AcqMessage>(nNumber);
}

void CFrameEventPoster::PostFrameMessage(AcqMessage nMessage) {
    if (m_pTarget != nullptr)
        QCoreApplication::postEvent(m_pTarget, new CAcqEvent(nMessage));
}

void CFrameEventPoster::ShowRecorderMessage(const std::wstring& strText) {
    if (m_onRecorderMessage)
        m_onRecorderMessage(strText);
}

void CFrameEventPoster::SetWriteFilesCheck(bool bChecked) {
    if (m_onWriteFilesCheck)
        m_onWriteFilesCheck(bChecked);
}

// The handlers run on the target's thread; a target that is gone takes none.
void CFrameEventPoster::AppendTerminalText(const std::wstring& strText) {
    if (m_pTarget == nullptr)
        return;
    QMetaObject::invokeMethod(
        m_pTarget,
        [this, strText] {
            if (m_onTerminalText)
                m_onTerminalText(strText);
        },
        Qt::QueuedConnection);
}

void CFrameEventPoster::SetWaitCursor(bool bWait) {
    if (m_pTarget == nullptr)
        return;
    QMetaObject::invokeMethod(
        m_pTarget,
        [this, bWait] {
            if (m_onWaitCursor)
                m_onWaitCursor(bWait);
        },
        Qt::QueuedConnection);
}
