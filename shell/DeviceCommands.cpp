// The operator's device commands: driver, device, capture, recorder and the
// presentation and fetch-mode switches.
#include "LocaleText.h"
#include "MainFrame.h"

#include <QAction>

void CMainFrame::OnDriverInit() {
    m_torv.TORVInitialize();
    m_nDeviceState = 1;
}

void CMainFrame::OnDriverUninit() {
    m_torv.TORVUninitialize();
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
}

void CMainFrame::OnUsbClose() {
    m_torv.TORVClose();
    ResetAfterClosing(1);
}

// After the driver or the device is closed nothing old is shown or fetched;
// the recorder and its file are left as they are.
void CMainFrame::ResetAfterClosing(int nDeviceState) {
    ResetAcquisition();
    m_bCaptureStarted = false;
    m_wndView.StopAcqTimer();
    m_nDeviceState = nDeviceState;
}

void CMainFrame::OnWriteFiles() {
    SetCheck(ID_WRITE_FILES, ToggleRecording());
}

// The stream's health is counted from each start.
void CMainFrame::OnStartCapture() {
    if (!m_torv.TORVStart())
        return;
    ResetStreamHealth();
    m_bCaptureStarted = true;
}

void CMainFrame::OnStopCapture() {
    if (m_torv.TORVStop())
        m_bCaptureStarted = false;
}

void CMainFrame::OnPatternGenerator() {
    m_bPatternGenerator = !m_bPatternGenerator;
    SetCheck(ID_PATTERN_GENERATOR, m_bPatternGenerator);
    m_torv.TORVSetPatternGenerator(m_bPatternGenerator);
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
    m_nFetchMode = FETCH_IMAGE_BY_IMAGE;
    SetCheck(ID_IMAGE_BY_IMAGE, true);
    SetCheck(ID_ALL_READY_DATA, false);
}

void CMainFrame::OnAllReadyData() {
    m_nFetchMode = FETCH_ALL_READY_DATA;
    SetCheck(ID_ALL_READY_DATA, true);
    SetCheck(ID_IMAGE_BY_IMAGE, false);
}
