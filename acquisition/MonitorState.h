// What the device monitor thread shares with the frame. Both hold it through a
// shared_ptr, so that a thread the closing frame had to leave behind (stuck in
// a library call that does not return) still finds it when the call returns;
// by then the frame's receivers are cut off and the thread only ends.
#pragma once

#include "FrameWindow.h"
#include "ProgressPanel.h"
#include "TorvApi.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

class CMonitorState {
public:
    explicit CMonitorState(const TorvApi& torv) : m_torv(torv) {}
    CMonitorState(const CMonitorState&) = delete;
    CMonitorState& operator=(const CMonitorState&) = delete;

    // A copy of the library's functions: the table it came from goes with the frame.
    const TorvApi m_torv;

    std::atomic<int> m_nCaptureToFileLines{0};
    std::atomic<uint32_t> m_dwDebugStream{0};
    std::atomic<int> m_nDeviceState{-1};
    std::atomic<uint8_t> m_bMonitorStopped{1};
    std::atomic<uint8_t> m_bMonitorStopRequest{0};
    char m_szDebugInfo[4096] = {}; // monitor thread only

    // The pause after a pass that found nothing (replaceable in tests); a stop
    // request cuts it short.
    void (*m_pfnIdlePause)(CMonitorState& state) = &CMonitorState::IdlePause;
    static void IdlePause(CMonitorState& state);

    // Where the thread's texts and cursor changes go; set before it starts.
    void SetFrameWindow(IFrameWindow* pFrameWnd);
    // "Start Writing": the count and the panel that shows the capture's texts
    // are set together, and cleared together when the capture ends, so that a
    // request never runs without its panel nor is lost between the two.
    void ArmCapture(int nLines, IProgressPanel* pPanel);
    // strText to the armed panel, if any (the library's progress).
    static void ShowProgress(const std::wstring& strText);

    // One pass of the thread; false when it is to end.
    bool Pass();
    void RequestStop();
    bool Running() const { return !m_bMonitorStopped || m_bMonitorStopRequest; }
    // The frame leaves the thread behind: nothing it shows reaches the frame
    // or the panel any more.
    void CutOff();

private:
    bool StopAsked();
    void CaptureToFile();
    void FinishCapture(const std::wstring& strResult);
    void AppendTerminalText(const std::wstring& strText);
    void SetWaitCursor(bool bWait);

    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    // Under the receivers' lock (DeviceMonitor.cpp), with g_pProgressPanel.
    IFrameWindow* m_pFrameWnd = nullptr;
    bool m_bCutOff = false;
};
