// The command bar: the operator's commands by id, with their captions,
// descriptions and check marks.
#include "MainFrame.h"

#include <QAction>
#include <QToolBar>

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
