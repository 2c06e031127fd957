// The command bars: the ribbon with the operator's commands by id, their
// captions, descriptions, pictures and check marks, and the program icon.
#include "MainFrame.h"
#include "ShellImages.h"

#include <QAction>

namespace {

// kGettingDataGroup is a local id rather than an IDR_RIBBON_ constant. Commands are matched to
// groups by this id alone, so it must not equal any other group's id.
constexpr int kRibbonTab = 201;
constexpr int kGettingDataGroup = 220;
// Ctrl+Shift+S passes IsFrameFilteredKey: only Ctrl together with C, D, V, X, Y or Z is reserved,
// so the frame does not swallow this key.
const QKeySequence kPixelStatsKey(Qt::CTRL | Qt::SHIFT | Qt::Key_S);

// One group of the ribbon. Its caption is decoded as UTF-8 when the group is added.
struct RibbonGroupEntry {
    int nId;
    const char* szCaption;
};

// Left to right.
constexpr RibbonGroupEntry kGroups[] = {
    {IDR_RIBBON_DRIVER, "Driver"},
    {IDR_RIBBON_USB_DEVICE, "USB Device"},
    {IDR_RIBBON_DEVICE_ACTIONS, "Device Actions"},
    {kGettingDataGroup, "Getting Data"},
    {IDR_RIBBON_SENSOR, "Sensor"},
    {IDR_RIBBON_SETTINGS, "Settings"},
    {IDR_RIBBON_RECORDING, "Recording"},
    {IDR_RIBBON_FILES, "Files"},
    {IDR_RIBBON_ABOUT, "About"},
};

// One ribbon button. nGroupId places it in a group, nId keys it in m_commands, bCheckable makes it
// a toggle, and nStripId with nImage pick its picture through RibbonImage.
struct RibbonCommandEntry {
    int nGroupId;
    int nId;
    const char* szCaption;
    const char* szDescription;
    bool bCheckable;
    void (CMainFrame::*pfnHandler)(); // none: the command is never enabled
    int nStripId;                     // where its picture is, and which one
    int nImage;
};

// In each group's order; the pictures of the device actions' strip follow an
// order of their own, which the "Getting Data" buttons share.
constexpr RibbonCommandEntry kCommands[] = {
    {IDR_RIBBON_DRIVER, ID_DRIVER_INIT, "Init.", "Driver Initialization", false,
     &CMainFrame::OnDriverInit, IDR_RIBBON_DRIVER, 0},
    {IDR_RIBBON_DRIVER, ID_DRIVER_UNINIT, "Uninit.", "Driver Uninitialization", false,
     &CMainFrame::OnDriverUninit, IDR_RIBBON_DRIVER, 1},
    {IDR_RIBBON_USB_DEVICE, ID_USB_OPEN, "Open", "Open USB Device", false, &CMainFrame::OnUsbOpen,
     IDR_RIBBON_USB_DEVICE, 0},
    {IDR_RIBBON_USB_DEVICE, ID_USB_CLOSE, "Close", "Close USB Device", false,
     &CMainFrame::OnUsbClose, IDR_RIBBON_USB_DEVICE, 1},
    {IDR_RIBBON_DEVICE_ACTIONS, ID_WRITE_FILES, "Write Files", "Write Images Data to Files", true,
     &CMainFrame::OnWriteFiles, IDR_RIBBON_DEVICE_ACTIONS, 0},
    {IDR_RIBBON_DEVICE_ACTIONS, ID_READ_FILE, "Read File", "Read Images Data from File", false,
     nullptr, IDR_RIBBON_DEVICE_ACTIONS, 1},
    {IDR_RIBBON_DEVICE_ACTIONS, ID_START_CAPTURE, "Start Capture", "Start captures an Images",
     false, &CMainFrame::OnStartCapture, IDR_RIBBON_DEVICE_ACTIONS, 2},
    {IDR_RIBBON_DEVICE_ACTIONS, ID_STOP_CAPTURE, "Stop Capture", "Stops Image acquisition", false,
     &CMainFrame::OnStopCapture, IDR_RIBBON_DEVICE_ACTIONS, 3},
    {IDR_RIBBON_DEVICE_ACTIONS, ID_AUTO_UPDATE, "Auto Update",
     "Auto update Device Status every 10 sec.", true, &CMainFrame::OnAutoUpdate,
     IDR_RIBBON_DEVICE_ACTIONS, 7},
    {IDR_RIBBON_DEVICE_ACTIONS, ID_PATTERN_GENERATOR, "Pattern Generator",
     "On/Off Pattern Generator", true, &CMainFrame::OnPatternGenerator, IDR_RIBBON_DEVICE_ACTIONS,
     6},
    {IDR_RIBBON_DEVICE_ACTIONS, ID_OSCILLOSCOPE, "Oscilloscope",
     "On/Off Oscilloscope Data Presentation Mode", true, &CMainFrame::OnOscilloscope,
     IDR_RIBBON_DEVICE_ACTIONS, 8},
    {kGettingDataGroup, ID_IMAGE_BY_IMAGE, "Image by Image",
     "Getting Data from Device Image by Image", true, &CMainFrame::OnImageByImage,
     IDR_RIBBON_DEVICE_ACTIONS, 4},
    {kGettingDataGroup, ID_ALL_READY_DATA, "All Ready Data", "Getting all ready Data from Device",
     true, &CMainFrame::OnAllReadyData, IDR_RIBBON_DEVICE_ACTIONS, 5},
    {IDR_RIBBON_SENSOR, ID_PIXEL_STATS, "Pixel Statistics",
     "Every pixel's mean, noise and defects, the histogram and the line means' spectrum", false,
     &CMainFrame::OnPixelStats, IDR_RIBBON_SENSOR, 0},
    {IDR_RIBBON_SENSOR, ID_CHARACTERISE, "Characterise…",
     "System gain, dark noise, saturation, linearity and non-uniformity by photon transfer",
     false, &CMainFrame::OnCharacterise, IDR_RIBBON_SENSOR, 1},
    {IDR_RIBBON_SETTINGS, ID_SAVE_SETTINGS, "Save Settings…",
     "Save the sensor's modes and values, the display and the fetch mode to a settings file",
     false, &CMainFrame::OnSaveSettings, IDR_RIBBON_SETTINGS, 0},
    {IDR_RIBBON_SETTINGS, ID_LOAD_SETTINGS, "Load Settings…",
     "Set the device, the display and the fetch mode from a settings file, and say what the "
     "device did not take",
     false, &CMainFrame::OnLoadSettings, IDR_RIBBON_SETTINGS, 1},
    {IDR_RIBBON_RECORDING, ID_OPEN_RECORDING, "Open Recording…",
     "Play a recording's files through the line image, the oscilloscope and the statistics, "
     "in place of the device",
     false, &CMainFrame::OnOpenRecording, IDR_RIBBON_RECORDING, 0},
    {IDR_RIBBON_RECORDING, ID_CLOSE_RECORDING, "Close Recording",
     "Stop playing the recording and return to the device as it was", false,
     &CMainFrame::OnCloseRecording, IDR_RIBBON_RECORDING, 1},
    {IDR_RIBBON_FILES, ID_RECORD_FOLDER, "Recording Folder…",
     "Choose the folder that recordings and captures to file go to", false,
     &CMainFrame::OnRecordFolder, IDR_RIBBON_FILES, 0},
    {IDR_RIBBON_ABOUT, ID_RIBBON_ABOUT, "About",
     "Display program information, version number and copyright", false, &CMainFrame::OnRibbonAbout,
     IDR_RIBBON_ABOUT, 0},
};

} // namespace

// The ribbon takes the place of a menu, above the docking panes.
void CMainFrame::CreateCommandBar() {
    CreateRibbonBar();
    setMenuWidget(&m_wndRibbon);
    setWindowIcon(ProgramIcon());
}

void CMainFrame::CreateRibbonBar() {
    m_wndRibbon.SetTab(kRibbonTab, QStringLiteral("Test Commands"));
    // Groups are added in kGroups order, and each group's buttons in kCommands order. For example,
    // ID_IMAGE_BY_IMAGE lands in the fourth group, Getting Data, with picture 4 of the device
    // actions' strip. A command whose nGroupId matches no entry in kGroups gets no button and no
    // m_commands entry.
    for (const RibbonGroupEntry& group : kGroups) {
        CRibbonGroup* pGroup = m_wndRibbon.AddGroup(group.nId, QString::fromUtf8(group.szCaption));
        for (const RibbonCommandEntry& command : kCommands) {
            if (command.nGroupId != group.nId)
                continue;
            // The action is parented to the frame, so the frame's lifetime governs it.
            auto* pAction = new QAction(QString::fromUtf8(command.szCaption), this);
            // The tip shows the caption in bold, then the description on the next line.
            pAction->setToolTip(
                QStringLiteral("<b>%1</b><br>%2").arg(command.szCaption, command.szDescription));
            pAction->setIcon(QIcon(RibbonImage(command.nStripId, command.nImage)));
            pAction->setCheckable(command.bCheckable);
            // The member pointer is captured by value and called on the frame when the button is
            // triggered. A null handler, as for ID_READ_FILE, leaves the button permanently
            // disabled.
            if (const auto pfnHandler = command.pfnHandler)
                connect(pAction, &QAction::triggered, this,
                        [this, pfnHandler] { (this->*pfnHandler)(); });
            else
                pAction->setEnabled(false);
            pGroup->AddButton(pAction);
            // CommandButton, SetCheck and the customize dialog find actions through this map. A
            // repeated nId would replace the earlier action here, while both buttons would still
            // appear on the ribbon.
            m_commands[command.nId] = pAction;
        }
    }
    m_commands[ID_CLOSE_RECORDING]->setEnabled(false); // until a recording plays
    // The one shortcut built in; the operator may change it like any other.
    m_commands[ID_PIXEL_STATS]->setShortcutContext(Qt::WindowShortcut);
    m_commands[ID_PIXEL_STATS]->setShortcut(kPixelStatsKey);
}

// If no About handler has been set, the command does nothing.
void CMainFrame::OnRibbonAbout() {
    if (m_onAbout)
        m_onAbout();
}

// Returns null for an id that was never added to the ribbon.
QAction* CMainFrame::CommandButton(int nId) const {
    const auto it = m_commands.find(nId);
    return it != m_commands.end() ? it->second : nullptr;
}

// An unknown id is ignored, as is a button that was not made checkable.
void CMainFrame::SetCheck(int nId, bool bChecked) {
    if (QAction* pAction = CommandButton(nId))
        pAction->setChecked(bChecked);
}
