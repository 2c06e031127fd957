// What the acquisition core tells the main frame. The frame implements this; the
// core holds it as m_hFrameWnd and never calls through a null one.
#pragma once

#include <string>

// Private messages to the main frame, both parameters 0. The numbers are the
// messages' identity.
enum AcqMessage : unsigned {
    WM_ACQ_REFRESH_TERMINAL = 500,
    WM_ACQ_COUNTERS = 501,
    WM_ACQ_AUTO_UPDATE = 502,
    WM_ACQ_SECOND_UPDATE = 503,
};

class IFrameWindow {
public:
    // Queues the message for the frame's thread; never blocks.
    virtual void PostFrameMessage(AcqMessage nMessage) = 0;
    // A recording problem for the operator, shown in the status bar's message pane.
    virtual void ShowRecorderMessage(const std::wstring& strText) = 0;
    // The check mark of "Write Files", when the recorder switches itself off.
    virtual void SetWriteFilesCheck(bool bChecked) = 0;

    // From the device monitor thread, which never waits for the frame: both are
    // queued for the frame's thread and carried out there in the order given.
    // The device's debug text, for the terminal pane's text box.
    virtual void AppendTerminalText(const std::wstring& strText) = 0;
    // The busy cursor while a capture to file runs, and back.
    virtual void SetWaitCursor(bool bWait) = 0;

protected:
    ~IFrameWindow() = default;
};
