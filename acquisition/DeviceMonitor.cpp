// The device monitor thread: pass after pass the device state, the debug text
// and the debug stream value, and the capture to file when one is requested.
// It never waits for the frame: what it shows is queued for the frame's thread.
#include "Acquisition.h"
#include "LocaleText.h"
#include "ProgressPanel.h"

#include <chrono>
#include <cstdio>

std::atomic<CAcquisition*> g_pMonitorFrame{nullptr};

namespace {

// A pass that found nothing to do waits this long before the next one, so that
// a library that answers at once does not keep a whole core busy.
constexpr auto kIdlePause = std::chrono::milliseconds(5);
// How often the closing frame looks whether the thread has ended.
constexpr auto kStopPoll = std::chrono::milliseconds(50);
// The same while a close still allows a capture to file to end by itself.
constexpr auto kClosingPoll = std::chrono::milliseconds(5);

void ShowProgress(const std::wstring& strText) {
    if (IProgressPanel* pPanel = g_pProgressPanel)
        pPanel->SetProgressText(strText);
}

} // namespace

void CAcquisition::StartMonitorThread() {
    if (!m_bMonitorStopped || m_monitorThread.joinable())
        return;
    g_pMonitorFrame = this;
    m_bMonitorStopped = 0;
    m_monitorThread = std::thread(&CAcquisition::MonitorThreadProc);
}

void CAcquisition::RequestMonitorStop() {
    if (m_bMonitorStopped)
        return;
    std::lock_guard lock(m_monitorMutex);
    m_bMonitorStopRequest = 1;
    m_monitorWake.notify_all();
}

bool CAcquisition::MonitorRunning() const {
    return !m_bMonitorStopped || m_bMonitorStopRequest;
}

void CAcquisition::StopMonitorThread() {
    RequestMonitorStop();
    while (MonitorRunning())
        std::this_thread::sleep_for(kStopPoll);
    if (m_monitorThread.joinable())
        m_monitorThread.join();
}

// Up to 10,000 lines at a slow line rate can take minutes, and the closing
// window would hang all that time: past the grace the device is closed, which
// ends the library's capture (its file stays marked incomplete).
void CAcquisition::StopMonitorThreadForClosing(std::chrono::milliseconds grace) {
    RequestMonitorStop();
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (MonitorRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kClosingPoll);
    if (MonitorRunning() && m_nCaptureToFileLines != 0)
        m_torv.TORVClose();
    StopMonitorThread();
}

void CAcquisition::MonitorThreadProc() {
    CAcquisition& frame = *g_pMonitorFrame;
    while (frame.MonitorPass()) {
    }
    frame.m_bMonitorStopped = 1;
}

bool CAcquisition::MonitorPass() {
    const bool bCaptured = m_nCaptureToFileLines != 0;
    if (bCaptured)
        CaptureToFile();
    if (m_bMonitorStopRequest) {
        m_bMonitorStopRequest = 0;
        return false;
    }
    if (m_bMonitorStopped)
        return false;

    int nState = 0;
    if (m_torv.TORVGetDeviceState(&nState) && nState != m_nDeviceState)
        m_nDeviceState = nState;

    bool bText = false;
    m_szDebugInfo[0] = '\0';
    if (m_torv.TORVGetDebugInformation(m_szDebugInfo, sizeof(m_szDebugInfo))) {
        const std::wstring strText = LocaleToWide(m_szDebugInfo, sizeof(m_szDebugInfo));
        bText = !strText.empty();
        if (bText && m_hFrameWnd != nullptr)
            m_hFrameWnd->AppendTerminalText(strText + L"\r\n");
    }

    uint32_t dwStream = 0;
    if (m_torv.TORVGetDebugStream(&dwStream, sizeof(dwStream)) && dwStream != 0)
        m_dwDebugStream = dwStream;

    if (!bCaptured && !bText)
        WaitBeforeNextPass();
    return true;
}

void CAcquisition::WaitBeforeNextPass() {
    std::unique_lock lock(m_monitorMutex);
    m_monitorWake.wait_for(lock, kIdlePause, [this] { return m_bMonitorStopRequest != 0; });
}

// The library writes the file itself; a second request while it runs only
// stores its count, which is cleared when this one ends.
void CAcquisition::CaptureToFile() {
    const wchar_t* szResult = L"Done.";
    if (m_hFrameWnd != nullptr)
        m_hFrameWnd->SetWaitCursor(true);
    if (m_torv.TORVCaptureToFile(m_nCaptureToFileLines, &CaptureToFileProgress) != 1)
        szResult = L"Failed.";
    ShowProgress(szResult);
    if (m_hFrameWnd != nullptr)
        m_hFrameWnd->SetWaitCursor(false);
    m_nCaptureToFileLines = 0;
    g_pProgressPanel = nullptr;
}

void CAcquisition::CaptureToFileProgress(int nPercent) {
    wchar_t szText[24];
    std::swprintf(szText, sizeof(szText) / sizeof(szText[0]), L"%d %%", nPercent);
    ShowProgress(szText);
}
