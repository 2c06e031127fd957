// The stream's health, once a second: the status bar's sections, the
// warnings in the message pane and the "Stream health" window.
#include "MainFrame.h"
#include "StreamHealthText.h"

#include <QLayout>
#include <QStatusBar>

namespace {
constexpr int kStreamHealthPeriodMs = 1000;
// What the message pane keeps of a narrow status bar for its warnings.
constexpr int kMessagePaneWidth = 360;
} // namespace

void CMainFrame::CreateStreamHealth() {
    m_wndStreamHealthBar.m_onClicked = [this] { ShowStreamHealthWindow(); };
    statusBar()->addPermanentWidget(&m_wndStreamHealthBar);
    statusBar()->installEventFilter(this); // its resizes fit the sections in
    m_streamHealthTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_streamHealthTimer, &QTimer::timeout, this, [this] {
        const auto now = std::chrono::steady_clock::now();
        OnStreamHealthSecond(std::chrono::duration<double>(now - m_lastHealthSecond).count());
    });
    ResetStreamHealth();
    m_streamHealthTimer.start(kStreamHealthPeriodMs);
}

// Capture started: the figures count from zero and the second starts now.
void CMainFrame::ResetStreamHealth() {
    m_streamStats.Reset();
    m_streamHealth.Reset();
    m_lastHealthSecond = std::chrono::steady_clock::now();
}

void CMainFrame::OnStreamHealthSecond(double dSeconds) {
    m_lastHealthSecond = std::chrono::steady_clock::now();
    HealthSecond second;
    second.dSeconds = dSeconds;
    second.rate = m_streamStats.Sample(dSeconds);
    second.nLines = m_streamStats.Lines();
    second.nOddLines = m_streamStats.OddLines();
    // While the library captures to a file the window takes nothing, on purpose.
    second.bCapturing =
        m_bCaptureStarted && m_wndView.m_bTimerRunning && m_nCaptureToFileLines == 0;
    std::optional<RecordingFigures> recording;
    if (m_nRecordState != RECORD_OFF) {
        second.nFree = FreeSpaceBytes(g_strAppFolder);
        recording = RecordingFigures{m_nRecordedBytes, m_nRecordedFiles, second.nFree};
    }
    const HealthWarnings raised = m_streamHealth.OnSecond(second);
    if (raised.Any())
        statusBar()->showMessage(QString::fromStdString(WarningMessage(
            raised, m_pfnLocalTime(), second, m_streamStats.LastOddLength())));
    m_wndStreamHealthBar.ShowFigures(second.rate, second.nOddLines,
                                     m_streamStats.LastOddLength(), recording);
    if (m_pStreamHealthWindow != nullptr && m_pStreamHealthWindow->isVisible())
        m_pStreamHealthWindow->Refresh();
}

void CMainFrame::FitStreamHealthSections() {
    int nIndicators = 0;
    for (const QLabel& indicator : m_keyIndicators)
        nIndicators += indicator.sizeHint().width() + statusBar()->layout()->spacing();
    m_wndStreamHealthBar.SetAvailableWidth(statusBar()->width() - nIndicators -
                                           kMessagePaneWidth);
}

// Made the first time it is asked for; later it is shown again as it was left.
void CMainFrame::ShowStreamHealthWindow() {
    if (m_pStreamHealthWindow == nullptr)
        m_pStreamHealthWindow = std::make_unique<CStreamHealthWindow>(m_streamStats, this);
    m_pStreamHealthWindow->Refresh();
    m_pStreamHealthWindow->show();
    m_pStreamHealthWindow->raise();
    m_pStreamHealthWindow->activateWindow();
}
