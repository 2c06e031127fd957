// The "Pixel Statistics" window in the frame: fed with the fetched lines only
// while it is shown, its spectrum reckoned from the stream's line rate, and
// its correction drawn by the central view.
#include "MainFrame.h"

namespace {
constexpr int kDefaultPixelStatsWidth = 512;
} // namespace

int CMainFrame::PixelStatsWidth() const {
    switch (m_wndView.m_nDisplaySize) {
    case DISPLAY_SIZE_256:
        return 256;
    case DISPLAY_SIZE_512:
        return 512;
    default:
        return m_nLineSize == 256 || m_nLineSize == 512 ? m_nLineSize : kDefaultPixelStatsWidth;
    }
}

void CMainFrame::OnPixelStats() {
    if (m_pPixelStatsWindow == nullptr) {
        m_pPixelStatsWindow = std::make_unique<CPixelStatsWindow>(m_pixelStats, this);
        CPixelStatsWindow& window = *m_pPixelStatsWindow;
        // Each showing starts a fresh run.
        window.m_onShown = [this](bool bShown) {
            if (bShown) {
                m_pixelStats.SetWidth(PixelStatsWidth());
                m_pixelStats.Reset();
            }
            m_bPixelStats = bShown;
        };
        // A new width starts the run again; before it, no line would count.
        window.m_onRefresh = [this] {
            if (m_pixelStats.Width() != PixelStatsWidth())
                m_pixelStats.SetWidth(PixelStatsWidth());
        };
        window.m_lineRate = [this] {
            const int n = m_streamStats.HistorySize();
            return n > 0 ? m_streamStats.History(n - 1).dLinesPerSecond : 0.0;
        };
        window.m_onCorrection = [this](std::shared_ptr<const LineCorrection> pCorrection) {
            m_wndView.SetCorrection(std::move(pCorrection));
        };
    }
    m_pPixelStatsWindow->show();
    m_pPixelStatsWindow->raise();
    m_pPixelStatsWindow->activateWindow();
}
