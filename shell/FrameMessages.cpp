// The private messages 500 to 503 of the acquisition and its timer.
#include "MainFrame.h"

// An event that AcqMessageOf maps to none of the acquisition messages goes on to QMainWindow; a
// mapped one is handled here and reported as handled.
bool CMainFrame::event(QEvent* pEvent) {
    const std::optional<AcqMessage> nMessage = AcqMessageOf(*pEvent);
    if (!nMessage)
        return QMainWindow::event(pEvent);
    switch (*nMessage) {
    case WM_ACQ_REFRESH_TERMINAL:
        OnRefreshTerminal();
        break;
    case WM_ACQ_COUNTERS:
        OnAcqCounters();
        break;
    case WM_ACQ_AUTO_UPDATE:
        OnAcqAutoUpdate();
        break;
    case WM_ACQ_SECOND_UPDATE:
        OnAcqSecondUpdate();
        break;
    }
    return true;
}

void CMainFrame::OnRefreshTerminal() {
    m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal.UpdateData(false);
}

void CMainFrame::OnAcqCounters() {
    m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal.ShowCounters(
        m_dwDebugStream, static_cast<uint32_t>(m_nReadPos), static_cast<uint32_t>(m_nWritePos),
        m_nLineCount, static_cast<uint32_t>(m_nLineIndex), m_nLineSize);
    // While a recording plays, each counters message also shows how far the playback has got.
    if (m_pPlayer != nullptr)
        ShowPlaybackProgress();
}

void CMainFrame::OnAcqAutoUpdate() {
    // A nonzero m_nCaptureToFileLines skips the full status read, as it also skips the channel
    // read below.
    if (m_nCaptureToFileLines == 0)
        m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties.LoadFullStatus();
}

// A to D channel 0 alone, read again into the status copy.
void CMainFrame::OnAcqSecondUpdate() {
    if (m_nCaptureToFileLines != 0)
        return;
    const uint8_t nAddress = ADC_CHANNEL_0_VALUE.nAddress;
    unsigned char channel0[2];
    if (!m_torv.TORVGetRegisters(channel0, 2, nAddress))
        return;
    // The two bytes go into m_statusRegs at the channel's address and the next one, so the status
    // copy stays indexed by register address.
    m_statusRegs[nAddress] = channel0[0];
    m_statusRegs[nAddress + 1] = channel0[1];
    m_wndPropertiesView.RefreshAdcChannel0();
}
