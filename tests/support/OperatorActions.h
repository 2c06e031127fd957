// The main window driven as an operator drives it: ribbon commands, typed
// "Properties" fields and their buttons, and the simulator's debug text read
// back from the "Information" pane. Shared by the whole-window tests and the
// session benchmarks.
#pragma once

#include "EventWait.h"

#include <string>

class CMainFrame;

struct SensorTiming {
    int nDivider = 10; // the power-up values
    int nIntegration = 825;
};
inline constexpr SensorTiming kFullRate{1, 1};   // 390,625 lines/s
inline constexpr SensorTiming kTenthRate{10, 1}; // 39,062 lines/s
inline constexpr SensorTiming kPowerUpRate{};    // 1,212 lines/s

// The device library's data and status calls, which fault runs make the
// simulator fail now and then (its TORVSIM_FAIL_<function> settings).
inline constexpr const char* kDataAndStatusFunctions[] = {
    "TORVGetTotalCaptureBytes", "TORVCaptureBuffer",
    "TORVGetCaptureBytes",      "TORVCapture",
    "TORVGetDeviceState",       "TORVGetDebugInformation",
    "TORVGetDebugStream",       "TORVGetRegisters"};

// A ribbon command, as a click on its button.
void Command(CMainFrame& frame, int nId);
bool Checked(CMainFrame& frame, int nId);
// Types strText over a "Properties" field, then clicks the button beside it
// (nSetId 0: the field acts on every change).
void SetPanelField(CMainFrame& frame, int nFieldId, const std::string& strText, int nSetId);
// Driver, device, timing through the panel, the pattern generator and the
// fetch mode as asked, then capture started.
void OpenAndStart(CMainFrame& frame, const SensorTiming& timing, bool bPattern, bool bImageByImage);
// The debug text shown in the "Information" pane.
std::wstring DebugText(const CMainFrame& frame);
// The simulator's dropped lines since open, the last count its debug text in
// the "Information" pane gives; -1 when the text does not tell.
long long SimulatorDroppedLines(const CMainFrame& frame);
// After "Stop Capture": runs the event loop until the simulator's closing
// count ("Capture stopped: ... dropped") is shown, at most nTimeoutMs (a guard
// against a hang), and reads it then, before later debug text can push it out
// of the bounded box.
long long FinalDroppedLines(const CMainFrame& frame, int nTimeoutMs = kEventWaitMs);
