#include "MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QStatusBar>

#include <csignal>
#include <cstdio>

CMainFrame::CMainFrame(const TorvApi& torv, QWidget* pParent)
    : QMainWindow(pParent), CAcquisition(torv), m_eventPoster(this) {
    setWindowTitle(QStringLiteral("Vazi_ZADOZAV"));
    resize(1280, 800);

    // The recorder's word also goes with the debug text, where a long one can
    // be read whole and stays after the message pane has moved on.
    m_eventPoster.m_onRecorderMessage = [this](const std::wstring& strText) {
        ShowMessage(QString::fromStdWString(strText));
        m_wndTerminalView.m_wndDialogTerminal.AppendText(strText + L"\r\n");
    };
    m_eventPoster.m_onWriteFilesCheck = [this](bool bChecked) {
        SetCheck(ID_WRITE_FILES, bChecked);
    };
    m_eventPoster.m_onWaitCursor = [this](bool bWait) { ShowWaitCursor(bWait); };
    m_eventPoster.m_onTerminalText = [this](const std::wstring& strText) {
        m_wndTerminalView.m_wndDialogTerminal.AppendText(strText);
        JournalDebugText(strText);
    };
    m_hFrameWnd = &m_eventPoster;
    ConnectJournal();

    // The client area, status bar, command bars with their saved state, panes
    // with their saved layout and the window's place, the library's version,
    // the fetch mode, and last the monitor thread.
    OnCreateClient();
    CreateStatusBar();
    CreateCommandBar();
    CreateCustomizeCommand();
    LoadCommandBarsState();
    CreatePanes();
    RestorePanesAndPlacement();
    ReadDllVersion();

    m_nFetchMode = FETCH_ALL_READY_DATA;
    SetCheck(ID_ALL_READY_DATA, true);
    SetCheck(ID_IMAGE_BY_IMAGE, false);
    // The recorder's writer thread is heard also while nothing is fetched: the
    // last file of a stopped recording is closed after the stop.
    connect(&m_deviceStateTimer, &QTimer::timeout, this, [this] {
        CheckDeviceLost();
        PollRecorder();
    });
    StartMonitorThread();
}

void CMainFrame::ShowMessage(const QString& strText) {
    statusBar()->showMessage(strText);
    statusBar()->setToolTip(strText);
}

// Application-wide while a capture to file runs: busy, yet answering.
void CMainFrame::ShowWaitCursor(bool bWait) {
    if (bWait == m_bWaitCursor)
        return;
    m_bWaitCursor = bWait;
    if (bWait)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

CMainFrame::~CMainFrame() {
    OnClose();
    m_hFrameWnd = nullptr;
}

void CMainFrame::closeEvent(QCloseEvent* pEvent) {
    m_bCloseRequested = true;
    OnClose();
    pEvent->accept();
}

void CMainFrame::CloseOnStopSignal(int nSignal) {
    if (m_bClosed)
        return;
    std::fprintf(stderr, "Vazi_ZADOZAV: %s: closing the window as its close button does\n",
                 nSignal == SIGINT ? "SIGINT" : nSignal == SIGTERM ? "SIGTERM" : "signal");
    // Nobody is there to answer a dialog: its own event loop would hold the close.
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        if (!pWindow->isVisible() || !pWindow->isModal())
            continue;
        if (auto* pDialog = qobject_cast<QDialog*>(pWindow))
            pDialog->reject();
        else
            pWindow->close();
    }
    close();
}

// Stops the clock first, so that nothing fetches, then the monitor thread (after
// a capture to file it is running, cut short when it would hold the window),
// so that nothing else calls the library while the recorder's files are written
// and closed, and then the device.
void CMainFrame::OnClose() {
    if (m_bClosed)
        return;
    m_bClosed = true;
    m_pIndexing.reset(); // a recording being read through is given up
    m_wndView.StopAcqTimer();
    m_streamHealthTimer.stop();
    m_deviceStateTimer.stop();
    StopMonitorThread();
    ShowWaitCursor(false);
    StopRecording("program closed");
    WaitForRecorder();
    m_torv.TORVClose();
    m_torv.TORVUninitialize();
    // Only a frame the operator closes keeps its layout and place for the next run.
    if (m_bCloseRequested) {
        SaveCommandBarsState();
        SavePanesAndPlacement();
    }
}
