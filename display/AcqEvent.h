// The frame's private messages as Qt events. A message keeps its number: its
// event type is QEvent::User + the number, so 501 arrives as type User + 501.
#pragma once

#include "FrameWindow.h"

#include <QEvent>
#include <QPointer>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

inline QEvent::Type AcqEventType(AcqMessage nMessage) {
    return static_cast<QEvent::Type>(QEvent::User + static_cast<int>(nMessage));
}

// The message an event carries, when it is one of 500 to 503.
std::optional<AcqMessage> AcqMessageOf(const QEvent& event);

class CAcqEvent : public QEvent {
public:
    explicit CAcqEvent(AcqMessage nMessage) : QEvent(AcqEventType(nMessage)) {}
};

// Delivers the acquisition's messages to the frame's window as queued events,
// from any thread, and the monitor thread's texts and cursor changes as queued
// calls of their handlers. The recorder's two calls come on the frame's own
// thread and go straight to the frame's handlers.
//
// Texts that arrive while one call is still queued join it, so that a library
// pouring out debug text costs the window one append per turn of its event
// loop, not one per line; the joined text keeps its newest kMaxPendingText
// characters, more than the terminal ever shows.
class CFrameEventPoster final : public IFrameWindow {
public:
    explicit CFrameEventPoster(QObject* pTarget) : m_pTarget(pTarget) {}

    void PostFrameMessage(AcqMessage nMessage) override;
    void ShowRecorderMessage(const std::wstring& strText) override;
    void SetWriteFilesCheck(bool bChecked) override;
    void AppendTerminalText(const std::wstring& strText) override;
    void SetWaitCursor(bool bWait) override;

    std::function<void(const std::wstring&)> m_onRecorderMessage;
    std::function<void(bool)> m_onWriteFilesCheck;
    std::function<void(const std::wstring&)> m_onTerminalText;
    std::function<void(bool)> m_onWaitCursor;

    static constexpr std::size_t kMaxPendingText = 65536;

private:
    void DeliverTerminalText();

    QPointer<QObject> m_pTarget;
    std::mutex m_textMutex; // the monitor thread adds, the frame's thread takes
    std::wstring m_strPendingText;
    bool m_bTextCallQueued = false;
};
