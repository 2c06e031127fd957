// Settings files in the window: "Save Settings…" writes what the device, the
// panel, the display and the fetch mode hold; "Load Settings…" sets them all
// again and says what the device did not take.
#include "MainFrame.h"
#include "PropertiesIds.h"

#include <QFile>
#include <QFileDialog>

namespace {

// The panel's radio pairs of the sensor's modes, first radio for 0.
struct ModeRadios {
    // The id of the pair's first radio, which stands for 0; the radio with id nFirst + 1 stands
    // for 1.
    int nFirst;
    // The DeviceSettings field that the pair reads into and shows.
    int DeviceSettings::*pnMode;
};
// This table is used in both directions: PanelSettings turns the checked radio into a field value,
// and ShowSettings checks radio nFirst plus the field value. Both depend on each pair's two ids
// being consecutive.
constexpr ModeRadios kModeRadios[] = {
    {IDC_PIXEL_MODE_256, &DeviceSettings::nPixelMode},
    {IDC_SPEED_NORMAL, &DeviceSettings::nInterfaceSpeed},
    {IDC_STYLE_SEQUENTIAL, &DeviceSettings::nInterfaceStyle},
    {IDC_MUX_NORMAL, &DeviceSettings::nMuxControl},
    {IDC_GAIN_LOW, &DeviceSettings::nGain},
};

QString Shown(const std::string& strPath) {
    return QFile::decodeName(QByteArray::fromStdString(strPath));
}

// While the library writes lines to a file only the monitor thread talks to
// the device, and a recording playing keeps the device waiting: what keeps a
// settings file from the device then, or empty.
QString Busy(bool bCaptureToFile, bool bPlaying, bool bDeviceOpen) {
    // The checks run in order, and the first one that holds gives the message. For example, with a
    // capture to file running and a recording playing, the capture's message is the one shown.
    if (bCaptureToFile)
        return QStringLiteral("wait for the capture to file to end");
    if (bPlaying)
        return QStringLiteral("close the recording first");
    if (!bDeviceOpen)
        return QStringLiteral("open the device first");
    return {};
}

} // namespace

// Fields whose controls are not readable keep the values DeviceSettings starts with. The numeric
// fields are copied from the panel's members even before the panel exists.
DeviceSettings CMainFrame::PanelSettings() const {
    const CPropertiesDialog& panel = m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties;
    DeviceSettings settings;
    // Each field gets the checked radio's offset from nFirst: with ids 1000 and 1001 and 1001
    // checked, the mode is 1. A result of 0, taken as no radio checked, leaves the field at its
    // default.
    if (panel.IsCreated())
        for (const ModeRadios& radios : kModeRadios)
            if (const int nChecked = panel.GetCheckedRadioButton(radios.nFirst, radios.nFirst + 1))
                settings.*radios.pnMode = nChecked - radios.nFirst;
    settings.nDtoAConverter = panel.m_nDtoAConverter;
    settings.nPotentiometer1 = panel.m_nPotentiometer1;
    settings.nPotentiometer2 = panel.m_nPotentiometer2;
    settings.nPixelClockDivider = panel.m_nPixelClockDivider;
    settings.nIntegrationTime = panel.m_nIntegrationTime;
    settings.nBrightness = m_nBrightness;
    settings.nDisplaySize = m_wndView.m_nDisplaySize;
    settings.nRenderingTime = m_wndView.m_nRenderingTime;
    // A recording playing has its own fetch mode; the device's waits.
    settings.nFetchMode = m_pPlayer != nullptr ? m_deviceBeforePlayback.nFetchMode : m_nFetchMode;
    // The registers come from the last loaded file, not from the panel, so a save writes them back
    // unchanged.
    settings.registers = m_settingsRegisters;
    return settings;
}

// The panel's values are the starting point, and ReadDeviceSettings replaces those the device
// reports. What it could not read comes back in unread, so the caller can say which values are
// only the panel's.
DeviceSettings CMainFrame::WindowSettings(std::vector<std::string>& unread) {
    DeviceSettings settings = PanelSettings();
    unread = ReadDeviceSettings(m_torv, settings);
    return settings;
}

// The panel shows what the device holds now: the values read back, and the
// status registers over them where those can be read.
void CMainFrame::ShowSettings(const DeviceSettings& settings) {
    // The view's fields are set before the fetch mode is chosen. The panel's members are set even
    // when its pane was never shown; only the radios, UpdateData and LoadFullStatus need the
    // created panel.
    m_nBrightness = settings.nBrightness;
    m_wndView.m_nDisplaySize = settings.nDisplaySize;
    m_wndView.m_nRenderingTime = settings.nRenderingTime;
    m_wndView.update();
    if (settings.nFetchMode == FETCH_IMAGE_BY_IMAGE)
        OnImageByImage();
    else
        OnAllReadyData();

    CPropertiesDialog& panel = m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties;
    panel.m_nDisplaySize = settings.nDisplaySize;
    panel.m_nRenderingTime = settings.nRenderingTime;
    panel.m_nDtoAConverter = settings.nDtoAConverter;
    panel.m_nPotentiometer1 = settings.nPotentiometer1;
    panel.m_nPotentiometer2 = settings.nPotentiometer2;
    panel.m_nPixelClockDivider = settings.nPixelClockDivider;
    panel.m_nIntegrationTime = settings.nIntegrationTime;
    if (!panel.IsCreated())
        return;
    // The checked radio is the first id plus the value: brightness 0 checks IDC_BRIGHTNESS_1, and
    // display size 0 checks IDC_DISPLAY_AUTO.
    panel.CheckRadioButton(IDC_BRIGHTNESS_1, IDC_BRIGHTNESS_256,
                           IDC_BRIGHTNESS_1 + settings.nBrightness);
    panel.CheckRadioButton(IDC_DISPLAY_AUTO, IDC_DISPLAY_512,
                           IDC_DISPLAY_AUTO + settings.nDisplaySize);
    for (const ModeRadios& radios : kModeRadios)
        panel.CheckRadioButton(radios.nFirst, radios.nFirst + 1,
                               radios.nFirst + settings.*radios.pnMode);
    panel.UpdateData(false);
    panel.LoadFullStatus();
}

// The status bar gets one line, and the terminal gets each detail on its own indented line. For
// example, text "X" with details a and b shows "X: a; b".
void CMainFrame::SaySettings(const QString& strText, const std::vector<std::string>& details) {
    QString strMessage = strText;
    std::wstring strDebug = strText.toStdWString() + L"\r\n";
    for (size_t i = 0; i < details.size(); ++i) {
        const QString strDetail = QString::fromStdString(details[i]);
        strMessage += (i == 0 ? QStringLiteral(": ") : QStringLiteral("; ")) + strDetail;
        strDebug += L"  " + strDetail.toStdWString() + L"\r\n";
    }
    ShowMessage(strMessage);
    m_wndTerminalView.m_wndDialogTerminal.AppendText(strDebug);
}

void CMainFrame::OnSaveSettings() {
    // Only a capture to file blocks a save. A playing recording does not, because PanelSettings
    // then writes the device's waiting fetch mode.
    if (m_nCaptureToFileLines != 0) {
        SaySettings(QStringLiteral("Save Settings: ") + Busy(true, false, true) +
                        QStringLiteral("; nothing was saved"),
                    {});
        return;
    }
    // Qt's own dialog: the same on every desktop, and reachable by tests.
    QFileDialog dialog(this, QStringLiteral("Save Settings"),
                       m_strSettingsFile.isEmpty() ? Shown(RecordFolder()) : m_strSettingsFile,
                       QStringLiteral("Settings files (*.ini);;All files (*)"));
    dialog.setAccessibleName(QStringLiteral("Save Settings"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ini"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString strFile = dialog.selectedFiles().front();
    std::vector<std::string> unread;
    // The device is read only after a file has been chosen, so a cancelled dialog never touches
    // it.
    const DeviceSettings settings = WindowSettings(unread);
    std::string strError;
    if (!SaveSettingsFile(QFile::encodeName(strFile).toStdString(), settings, strError)) {
        SaySettings(QStringLiteral("Save Settings: ") + QString::fromStdString(strError), {});
        return;
    }
    // The name is kept only after a successful write; both dialogs then open on it.
    m_strSettingsFile = strFile;
    SaySettings(unread.empty()
                    ? QStringLiteral("Settings saved to ") + strFile
                    : QStringLiteral("Settings saved to ") + strFile +
                          QStringLiteral(", the panel's last values where the device did not tell"),
                unread);
}

void CMainFrame::OnLoadSettings() {
    QFileDialog dialog(this, QStringLiteral("Load Settings"),
                       m_strSettingsFile.isEmpty() ? Shown(RecordFolder()) : m_strSettingsFile,
                       QStringLiteral("Settings files (*.ini);;All files (*)"));
    dialog.setAccessibleName(QStringLiteral("Load Settings"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        LoadSettings(QFile::encodeName(dialog.selectedFiles().front()).toStdString());
}

// The file is read before the busy check, so a bad file reports its own error even while busy.
// Either failure returns false with nothing applied.
bool CMainFrame::LoadSettings(const std::string& strPath) {
    DeviceSettings settings;
    std::string strError;
    if (!LoadSettingsFile(strPath, settings, strError)) {
        SaySettings(QStringLiteral("Load Settings: ") + QString::fromStdString(strError) +
                        QStringLiteral("; nothing was changed"),
                    {});
        return false;
    }
    if (const QString strBusy =
            Busy(m_nCaptureToFileLines != 0, m_pPlayer != nullptr, m_bDeviceOpen);
        !strBusy.isEmpty()) {
        SaySettings(QStringLiteral("Load Settings: ") + strBusy +
                        QStringLiteral("; nothing was changed"),
                    {});
        return false;
    }
    // onDevice starts from the panel, and ApplyDeviceSettings fills it with what the device ended
    // up holding. The panel therefore shows the device, not the file, wherever the two differ.
    DeviceSettings onDevice = PanelSettings();
    const std::vector<std::string> notTaken = ApplyDeviceSettings(m_torv, settings, &onDevice);
    JournalSettingsLoaded(strPath, settings, notTaken);
    // The registers are taken from the file, not the device, so the next save writes the same
    // ones.
    m_settingsRegisters = settings.registers;
    m_strSettingsFile = Shown(strPath);
    ShowSettings(onDevice);
    // The message gives a count of the settings the device did not take; SaySettings then lists
    // their names after it.
    SaySettings(notTaken.empty() ? QStringLiteral("Settings loaded from ") + Shown(strPath)
                                 : QStringLiteral("Settings loaded from ") + Shown(strPath) +
                                       QStringLiteral("; the device did not take ") +
                                       QString::number(notTaken.size()),
                notTaken);
    return true;
}
