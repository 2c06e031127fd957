// The device monitor thread: pass after pass the device state, the debug text
// and the debug stream value, and the capture to file when one is requested.
// It never waits for the frame: what it shows is queued for the frame's thread.
#include "Acquisition.h"
#include "LocaleText.h"
#include "MonitorState.h"

#include <chrono>
#include <cstdio>

namespace {

// A pass that found nothing to do waits this long before the next one, so that
// a library that answers at once does not keep a whole core busy.
constexpr auto kIdlePause = std::chrono::milliseconds(5);
// How often a stopping frame looks whether the thread has ended.
constexpr auto kStopPoll = std::chrono::milliseconds(5);

// Guards what the thread shows against the frame arming a capture or cutting
// the thread off: g_pProgressPanel and each state's frame window.
std::mutex g_receiversMutex;

} // namespace

void CMonitorState::SetFrameWindow(IFrameWindow* pFrameWnd) {
    std::lock_guard lock(g_receiversMutex);
    m_pFrameWnd = pFrameWnd;
}

void CMonitorState::ArmCapture(int nLines, IProgressPanel* pPanel) {
    if (nLines <= 0)
        return;
    std::lock_guard lock(g_receiversMutex);
    g_pProgressPanel = pPanel;
    if (pPanel != nullptr)
        pPanel->SetProgressText(L"0 %");
    m_nCaptureToFileLines = nLines;
}

void CMonitorState::ShowProgress(const std::wstring& strText) {
    std::lock_guard lock(g_receiversMutex);
    if (IProgressPanel* pPanel = g_pProgressPanel)
        pPanel->SetProgressText(strText);
}

// A request armed while this capture ran is cleared with it, its "0 %"
// followed by this one's result.
void CMonitorState::FinishCapture(const std::wstring& strResult) {
    std::lock_guard lock(g_receiversMutex);
    if (!m_bCutOff) {
        if (IProgressPanel* pPanel = g_pProgressPanel)
            pPanel->SetProgressText(strResult);
        g_pProgressPanel = nullptr;
    }
    m_nCaptureToFileLines = 0;
}

void CMonitorState::AppendTerminalText(const std::wstring& strText) {
    std::lock_guard lock(g_receiversMutex);
    if (m_pFrameWnd != nullptr)
        m_pFrameWnd->AppendTerminalText(strText);
}

void CMonitorState::SetWaitCursor(bool bWait) {
    std::lock_guard lock(g_receiversMutex);
    if (m_pFrameWnd != nullptr)
        m_pFrameWnd->SetWaitCursor(bWait);
}

void CMonitorState::CutOff() {
    std::lock_guard lock(g_receiversMutex);
    m_bCutOff = true;
    m_pFrameWnd = nullptr;
    g_pProgressPanel = nullptr;
}

void CMonitorState::RequestStop() {
    if (m_bMonitorStopped)
        return;
    std::lock_guard lock(m_wakeMutex);
    m_bMonitorStopRequest = 1;
    m_wake.notify_all();
}

// Asked before every library call, so that a thread left behind calls nothing
// more once its call returns.
bool CMonitorState::StopAsked() {
    if (m_bMonitorStopRequest) {
        m_bMonitorStopRequest = 0;
        return true;
    }
    return m_bMonitorStopped != 0;
}

bool CMonitorState::Pass() {
    const bool bCaptured = m_nCaptureToFileLines != 0;
    if (bCaptured)
        CaptureToFile();
    if (StopAsked())
        return false;

    int nState = 0;
    if (m_torv.TORVGetDeviceState(&nState) && nState != m_nDeviceState)
        m_nDeviceState = nState;
    if (StopAsked())
        return false;

    // Cleared first: a library that succeeds without writing leaves it empty,
    // not holding the last pass's text.
    bool bText = false;
    m_szDebugInfo[0] = '\0';
    if (m_torv.TORVGetDebugInformation(m_szDebugInfo, sizeof(m_szDebugInfo))) {
        const std::wstring strText = LocaleToWide(m_szDebugInfo, sizeof(m_szDebugInfo));
        bText = !strText.empty();
        if (bText)
            AppendTerminalText(strText + L"\r\n");
    }
    if (StopAsked())
        return false;

    uint32_t dwStream = 0;
    if (m_torv.TORVGetDebugStream(&dwStream, sizeof(dwStream)) && dwStream != 0)
        m_dwDebugStream = dwStream;

    // Only an idle pass pauses: a library pouring out text is read at its pace.
    if (!bCaptured && !bText)
        m_pfnIdlePause(*this);
    return true;
}

void CMonitorState::IdlePause(CMonitorState& state) {
    std::unique_lock lock(state.m_wakeMutex);
    state.m_wake.wait_for(lock, kIdlePause, [&state] { return state.m_bMonitorStopRequest != 0; });
}

// The library writes the file itself; only a result of 1 is success.
void CMonitorState::CaptureToFile() {
    SetWaitCursor(true);
    const int nResult =
        m_torv.TORVCaptureToFile(m_nCaptureToFileLines, &CAcquisition::CaptureToFileProgress);
    FinishCapture(nResult == 1 ? L"Done." : L"Failed.");
    SetWaitCursor(false);
}

void CAcquisition::CaptureToFileProgress(int nPercent) {
    wchar_t szText[24];
    std::swprintf(szText, sizeof(szText) / sizeof(szText[0]), L"%d %%", nPercent);
    CMonitorState::ShowProgress(szText);
}

void CAcquisition::ArmCaptureToFile(int nLines, IProgressPanel* pPanel) {
    m_pMonitor->ArmCapture(nLines, pPanel);
}

void CAcquisition::StartMonitorThread() {
    if (!m_bMonitorStopped || m_monitorThread.joinable())
        return;
    m_pMonitor->SetFrameWindow(m_hFrameWnd);
    m_bMonitorStopped = 0;
    m_monitorThread = std::thread(
        [](std::shared_ptr<CMonitorState> pState) {
            while (pState->Pass()) {
            }
            pState->m_bMonitorStopped = 1;
        },
        m_pMonitor);
}

bool CAcquisition::WaitForMonitor(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (m_pMonitor->Running()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kStopPoll);
    }
    return true;
}

// Up to 10,000 lines at a slow line rate can take minutes: past the grace the
// device is closed, which ends the library's capture (its file stays marked
// incomplete). A library call that does not return at all (a device pulled
// out in the middle of it) would hold the window for good: a thread still
// running after the grace (and, for a capture, the close and a second grace)
// is left to itself.
void CAcquisition::StopMonitorThread(std::chrono::milliseconds grace) {
    if (!m_monitorThread.joinable())
        return;
    m_pMonitor->RequestStop();
    if (!WaitForMonitor(grace) && m_nCaptureToFileLines != 0) {
        m_torv.TORVClose();
        WaitForMonitor(grace);
    }
    if (!m_pMonitor->Running()) {
        m_monitorThread.join();
        return;
    }
    m_pMonitor->CutOff();
    m_monitorThread.detach();
    std::fprintf(stderr, "Vazi_ZADOZAV: the device monitor thread is still inside a device library "
                         "call; closing without it.\n");
}
