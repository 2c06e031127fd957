// The "Characterise" dialog in the frame: its series suggested for the open
// device's integration time each time it is opened; a run starts only on an
// open, capturing device, and is fed every line the frame's fetches take, the
// view's and the dialog's own at each of its ticks (the view's period may be
// long).
#include "MainFrame.h"

void CMainFrame::OnCharacterise() {
    if (m_pCharacteriseDialog == nullptr) {
        m_pCharacteriseDialog = std::make_unique<CCharacteriseDialog>(m_torv, this);
        CCharacteriseDialog& dialog = *m_pCharacteriseDialog;
        dialog.m_whyNotReady = [this]() -> std::string {
            if (!m_bDeviceOpen)
                return "Open the device and start the capture first.";
            if (!m_bCaptureStarted)
                return "Start the capture first: the run measures the lines it fetches.";
            return {};
        };
        dialog.m_onFeed = [this](CCharacteriseRun* pRun) {
            if (pRun != nullptr)
                m_lineSink = [pRun](const uint16_t* pSamples, int nLength) {
                    pRun->OnLine(pSamples, nLength);
                };
            else
                m_lineSink = nullptr;
        };
        dialog.m_onFetch = [this] {
            m_wndView.Fetch();
            return !m_bFetchUnfinished;
        };
        dialog.m_presentIntegrationUs = [this]() -> std::optional<int> {
            int nUs = 0;
            if (!m_bDeviceOpen || !m_torv.TORVGetExposureTime(&nUs) || nUs <= 0)
                return std::nullopt;
            return nUs;
        };
    }
    m_pCharacteriseDialog->SuggestSettings();
    m_pCharacteriseDialog->show();
    m_pCharacteriseDialog->raise();
    m_pCharacteriseDialog->activateWindow();
}
