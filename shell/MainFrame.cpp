#include "MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <cstring>

CMainFrame::CMainFrame(const TorvApi& torv, QWidget* pParent)
    : QMainWindow(pParent), CAcquisition(torv), m_eventPoster(this) {
    setWindowTitle(QStringLiteral("Vazi_ZADOZAV"));
    resize(1280, 800);

    m_eventPoster.m_onRecorderMessage = [this](const std::wstring& strText) {
        statusBar()->showMessage(QString::fromStdWString(strText));
    };
    m_eventPoster.m_onWriteFilesCheck = [this](bool bChecked) {
        SetCheck(ID_WRITE_FILES, bChecked);
    };
    m_eventPoster.m_onWaitCursor = [this](bool bWait) { ShowWaitCursor(bWait); };
    m_eventPoster.m_onTerminalText = [this](const std::wstring& strText) {
        m_wndTerminalView.m_wndDialogTerminal.AppendText(strText);
    };
    m_hFrameWnd = &m_eventPoster;

    m_wndView.m_pFrame = this;
    setCentralWidget(&m_wndView);
    statusBar()->showMessage(QStringLiteral("Ready"));
    CreateCommandBar();
    CreatePanes();
    ReadDllVersion();

    m_nFetchMode = FETCH_ALL_READY_DATA;
    SetCheck(ID_ALL_READY_DATA, true);
    SetCheck(ID_IMAGE_BY_IMAGE, false);
    StartMonitorThread();
}

// Application-wide while a capture to file runs.
void CMainFrame::ShowWaitCursor(bool bWait) {
    if (bWait == m_bWaitCursor)
        return;
    m_bWaitCursor = bWait;
    if (bWait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

CMainFrame::~CMainFrame() {
    OnClose();
    m_hFrameWnd = nullptr;
}

void CMainFrame::AddCommand(QToolBar* pBar, int nId, const char* szCaption,
                            const char* szDescription, bool bCheckable,
                            void (CMainFrame::*pfnHandler)()) {
    QAction* pAction = pBar->addAction(QString::fromUtf8(szCaption));
    pAction->setToolTip(QStringLiteral("<b>%1</b><br>%2").arg(szCaption, szDescription));
    pAction->setCheckable(bCheckable);
    if (pfnHandler != nullptr)
        connect(pAction, &QAction::triggered, this, [this, pfnHandler] { (this->*pfnHandler)(); });
    else
        pAction->setEnabled(false);
    m_commands[nId] = pAction;
}

void CMainFrame::CreateCommandBar() {
    QToolBar* pBar = addToolBar(QStringLiteral("Test Commands"));
    pBar->setMovable(false);
    AddCommand(pBar, ID_DRIVER_INIT, "Init.", "Driver Initialization", false,
               &CMainFrame::OnDriverInit);
    AddCommand(pBar, ID_DRIVER_UNINIT, "Uninit.", "Driver Uninitialization", false,
               &CMainFrame::OnDriverUninit);
    pBar->addSeparator();
    AddCommand(pBar, ID_USB_OPEN, "Open", "Open USB Device", false, &CMainFrame::OnUsbOpen);
    AddCommand(pBar, ID_USB_CLOSE, "Close", "Close USB Device", false, &CMainFrame::OnUsbClose);
    pBar->addSeparator();
    AddCommand(pBar, ID_WRITE_FILES, "Write Files", "Write Images Data to Files", true,
               &CMainFrame::OnWriteFiles);
    AddCommand(pBar, ID_READ_FILE, "Read File", "Read Images Data from File", false, nullptr);
    AddCommand(pBar, ID_START_CAPTURE, "Start Capture", "Start captures an Images", false,
               &CMainFrame::OnStartCapture);
    AddCommand(pBar, ID_STOP_CAPTURE, "Stop Capture", "Stops Image acquisition", false,
               &CMainFrame::OnStopCapture);
    AddCommand(pBar, ID_AUTO_UPDATE, "Auto Update", "Auto update Device Status every 10 sec.", true,
               &CMainFrame::OnAutoUpdate);
    AddCommand(pBar, ID_PATTERN_GENERATOR, "Pattern Generator", "On/Off Pattern Generator", true,
               &CMainFrame::OnPatternGenerator);
    AddCommand(pBar, ID_OSCILLOSCOPE, "Oscilloscope", "On/Off Oscilloscope Data Presentation Mode",
               true, &CMainFrame::OnOscilloscope);
    pBar->addSeparator();
    AddCommand(pBar, ID_IMAGE_BY_IMAGE, "Image by Image", "Getting Data from Device Image by Image",
               true, &CMainFrame::OnImageByImage);
    AddCommand(pBar, ID_ALL_READY_DATA, "All Ready Data", "Getting all ready Data from Device",
               true, &CMainFrame::OnAllReadyData);
}

QAction* CMainFrame::CommandButton(int nId) const {
    const auto it = m_commands.find(nId);
    return it != m_commands.end() ? it->second : nullptr;
}

void CMainFrame::SetCheck(int nId, bool bChecked) {
    if (QAction* pAction = CommandButton(nId))
        pAction->setChecked(bChecked);
}

void CMainFrame::closeEvent(QCloseEvent* pEvent) {
    OnClose();
    pEvent->accept();
}

// Stops the clock first, so that nothing fetches, then the monitor thread (after
// a capture to file it is running), so that nothing else calls the library while
// the recorder's file and then the device are closed.
void CMainFrame::OnClose() {
    if (m_bClosed)
        return;
    m_bClosed = true;
    m_wndView.StopAcqTimer();
    StopMonitorThread();
    ShowWaitCursor(false);
    StopRecording();
    m_torv.TORVClose();
    m_torv.TORVUninitialize();
}
