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
    m_hFrameWnd = &m_eventPoster;

    m_wndView.m_pFrame = this;
    setCentralWidget(&m_wndView);
    statusBar()->showMessage(QStringLiteral("Ready"));
    CreateCommandBar();
    CreatePanes();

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

// Each pane's content is made the first time the pane is shown, then connected.
void CMainFrame::CreatePanes() {
    m_paneProperties.setWindowTitle(QStringLiteral("Properties"));
    m_paneProperties.setObjectName(QString::number(IDR_PANE_PROPERTIES));
    addDockWidget(Qt::RightDockWidgetArea, &m_paneProperties);
    connect(&m_paneProperties, &QDockWidget::visibilityChanged, this, [this](bool bVisible) {
        if (bVisible)
            OnPaneShown(m_paneProperties);
    });
}

void CMainFrame::OnPaneShown(QDockWidget& pane) {
    if (&pane != &m_paneProperties || m_wndPropertiesView.IsCreated())
        return;
    m_wndPropertiesView.CreatePaneWindow(&pane);
    pane.setWidget(&m_wndPropertiesView);
    m_wndPropertiesView.show();
    const CDialogProperties& host = m_wndPropertiesView.m_wndDialogProperties;
    resizeDocks({&pane}, {host.m_nDlgWidth + 2 * host.frameWidth()}, Qt::Horizontal);
    m_wndPropertiesView.m_wndDialogProperties.m_pMainFrame = this;
}

QAction* CMainFrame::CommandButton(int nId) const {
    const auto it = m_commands.find(nId);
    return it != m_commands.end() ? it->second : nullptr;
}

void CMainFrame::SetCheck(int nId, bool bChecked) {
    if (QAction* pAction = CommandButton(nId))
        pAction->setChecked(bChecked);
}

void CMainFrame::OnDriverInit() {
    m_torv.TORVInitialize();
    m_nDeviceState = 1;
}

void CMainFrame::OnDriverUninit() {
    m_torv.TORVUninitialize();
    ResetAfterClosing(0);
}

void CMainFrame::OnUsbOpen() {
    if (!m_torv.TORVOpen())
        return;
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
    m_wndView.StopAcqTimer();
    m_nDeviceState = nDeviceState;
}

void CMainFrame::OnWriteFiles() {
    SetCheck(ID_WRITE_FILES, ToggleRecording());
}

void CMainFrame::OnStartCapture() {
    m_torv.TORVStart();
}

void CMainFrame::OnStopCapture() {
    m_torv.TORVStop();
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

bool CMainFrame::ReadStatusRegisters() {
    unsigned char regs[STATUS_REGISTER_COUNT];
    if (!m_torv.TORVGetRegisters(regs, STATUS_REGISTER_COUNT, 0))
        return false;
    std::memcpy(m_statusRegs, regs, sizeof(m_statusRegs));
    m_bPatternGenerator = DecodeStatusRegisters(m_statusRegs).bPatternGenerator;
    SetCheck(ID_PATTERN_GENERATOR, m_bPatternGenerator);
    return true;
}

// The device library writes the lines on the monitor thread, which takes the
// request from m_nCaptureToFileLines.
void CMainFrame::StartWriting(int nLines) {
    if (nLines <= 0)
        return;
    g_pProgressPanel = &m_wndPropertiesView;
    m_wndPropertiesView.SetProgressText(L"0 %");
    m_nCaptureToFileLines = nLines;
}

bool CMainFrame::event(QEvent* pEvent) {
    const std::optional<AcqMessage> nMessage = AcqMessageOf(*pEvent);
    if (!nMessage)
        return QMainWindow::event(pEvent);
    switch (*nMessage) {
    case WM_ACQ_AUTO_UPDATE:
        OnAcqAutoUpdate();
        break;
    case WM_ACQ_SECOND_UPDATE:
        OnAcqSecondUpdate();
        break;
    default:
        break;
    }
    return true;
}

void CMainFrame::OnAcqAutoUpdate() {
    if (m_nCaptureToFileLines == 0)
        m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties.LoadFullStatus();
}

// A to D channel 0 alone, read again into the status copy.
void CMainFrame::OnAcqSecondUpdate() {
    if (m_nCaptureToFileLines != 0)
        return;
    unsigned char channel0[2];
    if (!m_torv.TORVGetRegisters(channel0, 2, 0x0C))
        return;
    m_statusRegs[0x0C] = channel0[0];
    m_statusRegs[0x0D] = channel0[1];
    m_wndPropertiesView.RefreshAdcChannel0();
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
