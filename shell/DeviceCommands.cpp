// The operator's device commands: driver, device, capture, recorder and the
// presentation and fetch-mode switches.
#include "JournalEvent.h"
#include "LocaleText.h"
#include "MainFrame.h"

#include <QAction>

void CMainFrame::OnDriverInit() {
    m_torv.TORVInitialize();
    m_nDeviceState = 1;
}

void CMainFrame::OnDriverUninit() {
    m_torv.TORVUninitialize();
    if (m_bDeviceOpen)
        Journal(JournalKind::kDeviceClosed, JsonValue::Object().Add("driver_uninitialised", true));
    ResetAfterClosing(0);
}

// The versions of what was just opened, the panel from the device, and the
// clock that fetches.
void CMainFrame::OnUsbOpen() {
    if (!m_torv.TORVOpen())
        return;
    char szText[128];
    szText[0] = '\0';
    if (m_torv.TORVGetDriverVersion(szText, sizeof(szText)))
        m_wndTerminalView.SetDriverVersion(LocaleToWide(szText, sizeof(szText)));
    szText[0] = '\0';
    if (m_torv.TORVGetFirmwareVersion(szText, sizeof(szText)))
        m_wndTerminalView.SetFirmwareVersion(LocaleToWide(szText, sizeof(szText)));
    m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal.UpdateData(false);
    m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties.LoadFullStatus();
    m_wndView.StartAcqTimer();
    m_bDeviceOpen = true;
    m_bDeviceSeenOpen = false;
    Journal(JournalKind::kDeviceOpened);
}

void CMainFrame::OnUsbClose() {
    m_torv.TORVClose();
    if (m_bDeviceOpen)
        Journal(JournalKind::kDeviceClosed);
    ResetAfterClosing(1);
}

// After the driver or the device is closed nothing old is shown or fetched;
// the recorder and its file are left as they are. A recording playing goes
// on, and gives the device back closed, as does one being opened.
void CMainFrame::ResetAfterClosing(int nDeviceState) {
    m_bCaptureStarted = false;
    m_nDeviceState = nDeviceState;
    m_bDeviceOpen = false;
    if (m_bDeviceHeldForPlayback) {
        m_deviceBeforePlayback.bTimerRunning = false;
        m_deviceBeforePlayback.bCaptureStarted = false;
    }
    if (m_pPlayer != nullptr)
        return;
    ResetAcquisition();
    m_wndView.StopAcqTimer();
}

// The driver without a device (1) while the frame holds it open: the cable was
// pulled. Only a 1 read after the monitor has seen the open counts, since the
// state it read before the open may still be there. Capture and recording end
// as a Close leaves them; the driver stays, so that "Open" works once the
// device is back.
void CMainFrame::CheckDeviceLost() {
    if (!m_bDeviceOpen)
        return;
    const int nState = m_nDeviceState;
    if (nState >= 2)
        m_bDeviceSeenOpen = true;
    if (nState != 1 || !m_bDeviceSeenOpen)
        return;
    const std::wstring strText = L"Device disconnected.";
    Journal(JournalKind::kDeviceFailure, JsonValue::Object().Add("message", strText));
    StopRecording("device disconnected");
    SetCheck(ID_WRITE_FILES, false);
    OnUsbClose();
    ShowMessage(QString::fromStdWString(strText));
    m_wndTerminalView.m_wndDialogTerminal.AppendText(strText + L"\r\n");
}

void CMainFrame::OnWriteFiles() {
    if (m_nRecordState == RECORD_OFF)
        PrepareRecordFolder();
    SetCheck(ID_WRITE_FILES, ToggleRecording());
}

// The stream's health is counted from each start.
void CMainFrame::OnStartCapture() {
    if (!m_torv.TORVStart())
        return;
    ResetStreamHealth();
    m_bCaptureStarted = true;
    Journal(JournalKind::kCaptureStarted);
}

void CMainFrame::OnStopCapture() {
    if (!m_torv.TORVStop())
        return;
    m_bCaptureStarted = false;
    Journal(JournalKind::kCaptureStopped);
}

void CMainFrame::OnPatternGenerator() {
    m_bPatternGenerator = !m_bPatternGenerator;
    SetCheck(ID_PATTERN_GENERATOR, m_bPatternGenerator);
    const bool bDone = m_torv.TORVSetPatternGenerator(m_bPatternGenerator);
    Journal(JournalKind::kSettingChanged, JsonValue::Object()
                                              .Add("name", "pattern_generator")
                                              .Add("value", m_bPatternGenerator ? "on" : "off")
                                              .Add("done", bDone));
}

void CMainFrame::OnOscilloscope() {
    m_bOscilloscope = !m_bOscilloscope;
    SetCheck(ID_OSCILLOSCOPE, m_bOscilloscope);
    m_wndView.update();
}

void CMainFrame::OnAutoUpdate() {
    m_bAutoUpdate = !m_bAutoUpdate;
    SetCheck(ID_AUTO_UPDATE, m_bAutoUpdate);
}

void CMainFrame::OnImageByImage() {
    if (m_nFetchMode != FETCH_IMAGE_BY_IMAGE)
        Journal(JournalKind::kSettingChanged,
                JsonValue::Object().Add("name", "fetch_mode").Add("value", "image_by_image"));
    m_nFetchMode = FETCH_IMAGE_BY_IMAGE;
    SetCheck(ID_IMAGE_BY_IMAGE, true);
    SetCheck(ID_ALL_READY_DATA, false);
}

void CMainFrame::OnAllReadyData() {
    if (m_nFetchMode != FETCH_ALL_READY_DATA)
        Journal(JournalKind::kSettingChanged,
                JsonValue::Object().Add("name", "fetch_mode").Add("value", "all_ready_data"));
    m_nFetchMode = FETCH_ALL_READY_DATA;
    SetCheck(ID_ALL_READY_DATA, true);
    SetCheck(ID_IMAGE_BY_IMAGE, false);
}
