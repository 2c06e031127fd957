/*
 * Maps the frame's private messages to Qt events and back, and carries acquisition and
 * monitor-thread calls to the frame's window. Messages become posted events, while text and cursor
 * changes become queued calls of handlers run on the target's thread; the recorder's calls run
 * their handlers directly. Terminal text is buffered under a mutex, and a flag keeps at most one
 * delivery queued.
 */
#include "AcqEvent.h"

#include <QCoreApplication>
#include <QMetaObject>

std::optional<AcqMessage> AcqMessageOf(const QEvent& event) {
    // An event of type User + 501 gives 501; other user event types fall outside the range and
    // give nothing.
    const int nNumber = static_cast<int>(event.type()) - QEvent::User;
    if (nNumber < static_cast<int>(WM_ACQ_REFRESH_TERMINAL) ||
        nNumber > static_cast<int>(WM_ACQ_SECOND_UPDATE))
        return std::nullopt;
    return static_cast<AcqMessage>(nNumber);
}

void CFrameEventPoster::PostFrameMessage(AcqMessage nMessage) {
    // m_pTarget is a QPointer, so once the window is destroyed the message is dropped.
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

namespace {

// Runs handler(value) on pTarget's thread, with a copy of value; a target that
// is gone takes none. The handler lives with the poster, which the target owns.
template <typename Handler, typename Value>
void QueueCall(QObject* pTarget, const Handler& handler, Value value) {
    if (pTarget == nullptr)
        return;
    QMetaObject::invokeMethod(
        pTarget,
        [&handler, value] {
            if (handler)
                handler(value);
        },
        Qt::QueuedConnection);
}

} // namespace

void CFrameEventPoster::AppendTerminalText(const std::wstring& strText) {
    {
        std::lock_guard lock(m_textMutex);
        m_strPendingText += strText;
        if (m_strPendingText.size() > kMaxPendingText)
            m_strPendingText.erase(0, m_strPendingText.size() - kMaxPendingText);
        // The call already queued will take this text as well, so no second call is queued.
        if (m_bTextCallQueued)
            return;
        m_bTextCallQueued = true;
    }
    if (m_pTarget != nullptr)
        QMetaObject::invokeMethod(
            m_pTarget, [this] { DeliverTerminalText(); }, Qt::QueuedConnection);
}

void CFrameEventPoster::DeliverTerminalText() {
    std::wstring strText;
    {
        std::lock_guard lock(m_textMutex);
        strText.swap(m_strPendingText);
        // Cleared under the lock before the handler runs, so text added during the handler queues
        // a fresh call.
        m_bTextCallQueued = false;
    }
    if (m_onTerminalText)
        m_onTerminalText(strText);
}

void CFrameEventPoster::SetWaitCursor(bool bWait) {
    QueueCall(m_pTarget, m_onWaitCursor, bWait);
}
