// The "Characterise" dialog in the frame: a run starts only on an open,
// capturing device, and is fed every line the frame's own fetches take.
#include "MainFrame.h"

namespace {
// Lines made before a new integration time may come a few view ticks later.
constexpr auto kFetchPeriod = std::chrono::milliseconds(5 * ACQ_TIMER_PERIOD_MS);
} // namespace

void CMainFrame::OnCharacterise() {
    if (m_pCharacteriseDialog == nullptr) {
        m_pCharacteriseDialog = std::make_unique<CCharacteriseDialog>(m_torv, this);
        CCharacteriseDialog& dialog = *m_pCharacteriseDialog;
        dialog.m_fetchPeriod = kFetchPeriod;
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
        dialog.m_onDrain = [this] {
            do
                FetchAllReadyData();
            while (m_bFetchUnfinished);
        };
    }
    m_pCharacteriseDialog->show();
    m_pCharacteriseDialog->raise();
    m_pCharacteriseDialog->activateWindow();
}
