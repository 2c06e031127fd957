// The stream's health, once a second: the status bar's sections, the
// warnings in the message pane and the "Stream health" window; and the
// device's state in both, as the monitor thread follows it.
#include "DeviceStateText.h"
#include "JournalEvent.h"
#include "MainFrame.h"
#include "StreamHealthText.h"

#include <QLayout>
#include <QStatusBar>
#include <cstring>

namespace {
constexpr int kStreamHealthPeriodMs = 1000;
constexpr int kDeviceStatePeriodMs = 200;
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
    connect(&m_deviceStateTimer, &QTimer::timeout, this, [this] { ShowDeviceState(); });
    ShowDeviceState();
    m_deviceStateTimer.start(kDeviceStatePeriodMs);
}

void CMainFrame::ShowDeviceState() {
    const int nState = m_nDeviceState;
    if (nState == m_nShownDeviceState)
        return;
    m_nShownDeviceState = nState;
    const std::string strState = DeviceStateText(nState);
    m_wndStreamHealthBar.ShowDeviceState(strState);
    if (m_pStreamHealthWindow != nullptr)
        m_pStreamHealthWindow->ShowDeviceState(strState);
}

// Capture started: the figures count from zero and the second starts now; a
// warning about the last capture goes.
void CMainFrame::ResetStreamHealth() {
    m_streamStats.Reset();
    m_streamHealth.Reset();
    m_lastHealthSecond = std::chrono::steady_clock::now();
    EndHealthWarning();
}

// "Ready" again, unless something else has been said since.
void CMainFrame::EndHealthWarning() {
    if (!m_strHealthWarning.isEmpty() && statusBar()->currentMessage() == m_strHealthWarning)
        ShowMessage(QStringLiteral("Ready"));
    m_strHealthWarning.clear();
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
    // While recording waits for a file, the folder it cannot use has no space
    // to speak of.
    const std::string strRecordFolder = RecordFolder();
    const std::optional<uint64_t> nRecordFolderFree = FreeSpaceBytes(strRecordFolder);
    m_wndStreamHealthBar.ShowRecordFolder(strRecordFolder, nRecordFolderFree);
    std::optional<RecordingFigures> recording;
    if (m_nRecordState != RECORD_OFF) {
        const RecordedFigures recorded = Recorded();
        recording = RecordingFigures{recorded.nBytes, recorded.nFiles, std::nullopt, {},
                                     recorded.nLinesNotRecorded};
        if (m_nRecordOpenError != 0)
            recording->strWaitReason = std::strerror(m_nRecordOpenError);
        else
            recording->nFree = second.nFree = nRecordFolderFree;
    }
    const HealthWarnings raised = m_streamHealth.OnSecond(second);
    if (raised.Any()) {
        const std::string strWarning =
            WarningMessage(raised, m_pfnLocalTime(), second, m_streamStats.LastOddLength());
        m_strHealthWarning = QString::fromStdString(strWarning);
        ShowMessage(m_strHealthWarning);
        Journal(JournalKind::kStreamWarning, JsonValue::Object().Add("message", strWarning));
    } else if (m_streamHealth.WarningEnded()) {
        EndHealthWarning();
    }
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
    if (m_pStreamHealthWindow == nullptr) {
        m_pStreamHealthWindow = std::make_unique<CStreamHealthWindow>(m_streamStats, this);
        m_pStreamHealthWindow->ShowDeviceState(DeviceStateText(m_nShownDeviceState));
    }
    m_pStreamHealthWindow->Refresh();
    m_pStreamHealthWindow->show();
    m_pStreamHealthWindow->raise();
    m_pStreamHealthWindow->activateWindow();
}
