// The receiver of a capture to file's progress texts: the control panel while a
// capture is requested or running, null otherwise. Set on the user-interface
// thread, read by the device monitor thread.
#pragma once

#include <atomic>
#include <string>

class IProgressPanel {
public:
    // Shows strText in the "Progress:" field; callable from any thread.
    virtual void SetProgressText(const std::wstring& strText) = 0;

protected:
    ~IProgressPanel() = default;
};

extern std::atomic<IProgressPanel*> g_pProgressPanel;
