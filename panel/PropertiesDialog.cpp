/*
 * The Properties pane's dialog. DoDataExchange ties each edit to a member, and OnInitDialog sets
 * the starting radios, the progress text and a tooltip on every field. PreTranslateMessage
 * swallows the keys that would close the dialog or undo an edit. OnCommand routes each change
 * notification or button click to its handler. The main frame is reached through the host's
 * m_pMainFrame, so Frame() stays null until a host exists and the frame has connected.
 */
#include "PropertiesDialog.h"
#include "DataExchange.h"
#include "DialogProperties.h"
#include "PropertiesIds.h"

#include <QKeyEvent>

#include <utility>

namespace {

// Each field says its range and unit, so that a value the range rule changed
// is no surprise.
const std::pair<int, const char*> kFieldTips[] = {
    {IDC_REG_ADDRESS, "Register address: hexadecimal, 00 to FF"},
    {IDC_REG_DATA, "Register data: hexadecimal, 00 to FF"},
    {IDC_PIXEL_CLOCK_DIVIDER, "Pixel clock divider: 0 to 511"},
    {IDC_INTEGRATION_TIME, "Integration time: 0 to 4294967295, in the device's unit of time "
                           "(microseconds on the simulator)"},
    {IDC_POTENTIOMETER1, "Digital potentiometer 1: 0 to 1023"},
    {IDC_POTENTIOMETER2, "Digital potentiometer 2: 0 to 1023"},
    {IDC_ADC_CHANNEL0, "A to D channel 0, the temperature sensor: 0 to 4095 counts, "
                       "read from the device"},
    {IDC_ADC_CHANNEL1, "A to D channel 1: 0 to 4095 counts, read from the device"},
    {IDC_ADC_CHANNEL2, "A to D channel 2: 0 to 4095 counts, read from the device"},
    {IDC_DTOA_CONVERTER, "D to A converter: 0 to 4095"},
    {IDC_TEMPERATURE, "Temperature in degrees Celsius, from A to D channel 0"},
    {IDC_RENDERING_TIME, "Rendering time: 20 to 2000 milliseconds, in steps of 10"},
    {IDC_IMAGE_LINES, "Number of image lines to write to a file: 1 to 10000"},
    {IDC_PROGRESS, "Progress of the writing to a file, in percent"},
};

} // namespace

CPropertiesDialog::CPropertiesDialog() : CDialog(PropertiesDialogTemplate()) {}

// Returns null both when there is no host and when the host's frame is not yet set.
IPanelFrame* CPropertiesDialog::Frame() const {
    return m_pHost != nullptr ? m_pHost->m_pMainFrame : nullptr;
}

// Each call ties one control id to one member; the direction of the copy comes from dx.
void CPropertiesDialog::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_REG_ADDRESS, m_strRegAddress);
    DDX_Text(dx, IDC_REG_DATA, m_strRegData);
    DDX_Text(dx, IDC_REG_DUMP, m_strRegDump);
    DDX_Text(dx, IDC_PIXEL_CLOCK_DIVIDER, m_nPixelClockDivider);
    DDX_Text(dx, IDC_INTEGRATION_TIME, m_nIntegrationTime);
    DDX_Text(dx, IDC_POTENTIOMETER1, m_nPotentiometer1);
    DDX_Text(dx, IDC_POTENTIOMETER2, m_nPotentiometer2);
    DDX_Text(dx, IDC_ADC_CHANNEL0, m_nAdcChannel0);
    DDX_Text(dx, IDC_ADC_CHANNEL1, m_nAdcChannel1);
    DDX_Text(dx, IDC_ADC_CHANNEL2, m_nAdcChannel2);
    DDX_Text(dx, IDC_DTOA_CONVERTER, m_nDtoAConverter);
    DDX_Text(dx, IDC_RENDERING_TIME, m_nRenderingTime);
    DDX_Text(dx, IDC_IMAGE_LINES, m_nImageLines);
}

bool CPropertiesDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckRadioButton(IDC_BRIGHTNESS_1, IDC_BRIGHTNESS_256, IDC_BRIGHTNESS_1);
    CheckRadioButton(IDC_DISPLAY_AUTO, IDC_DISPLAY_512, IDC_DISPLAY_AUTO);
    SetDlgItemText(IDC_PROGRESS, L"Not Started");
    // Every id in the tip table is dereferenced, so each one must be a control in the dialog's
    // template.
    for (const auto& [nId, szTip] : kFieldTips)
        GetDlgItem(nId)->setToolTip(QString::fromUtf8(szTip));
    return true;
}

// Esc and Enter neither close the panel nor press a button; once the panel is
// connected, Ctrl+Y and Ctrl+Z do nothing in its edits.
bool CPropertiesDialog::PreTranslateMessage(const QKeyEvent& key) {
    // Returning true swallows the key.
    switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_Y:
    case Qt::Key_Z:
        // Ctrl+Y and Ctrl+Z pass through to the edit until the frame is connected. Plain Y and Z
        // are never swallowed.
        return (key.modifiers() & Qt::ControlModifier) && Frame() != nullptr;
    default:
        return false;
    }
}

void CPropertiesDialog::OnCommand(int nId, Notification nCode) {
    // A change notification always returns inside this block, so an edit's change never reaches
    // the button dispatch below.
    if (nCode == Notification::Changed) {
        switch (nId) {
        case IDC_REG_ADDRESS:
        case IDC_REG_DATA:
        case IDC_INTEGRATION_TIME:
            // These three fields are only copied into their members; the four below go through
            // their own range handler instead.
            UpdateData(true);
            return;
        case IDC_PIXEL_CLOCK_DIVIDER:
        case IDC_POTENTIOMETER1:
        case IDC_POTENTIOMETER2:
        case IDC_DTOA_CONVERTER:
            OnRangedValueChange(nId);
            return;
        case IDC_RENDERING_TIME:
            OnRenderingTimeChange();
            return;
        case IDC_IMAGE_LINES:
            OnImageLinesChange();
            return;
        default:
            return;
        }
    }
    // The brightness radios are matched as a range of ids, so every id from IDC_BRIGHTNESS_1 to
    // IDC_BRIGHTNESS_256 goes to OnBrightness.
    if (nId >= IDC_BRIGHTNESS_1 && nId <= IDC_BRIGHTNESS_256) {
        OnBrightness();
        return;
    }
    switch (nId) {
    case IDC_WRITE_REG:
        OnWriteRegister();
        return;
    case IDC_READ_REG:
        OnReadRegister();
        return;
    case IDC_READ_ALL:
        OnReadAll();
        return;
    case IDC_LOAD_FULL_STATUS:
        OnLoadFullStatus();
        return;
    // Each radio pair passes 0 or 1 to its handler, the first radio giving 0.
    case IDC_PIXEL_MODE_256:
        OnPixelMode(0);
        return;
    case IDC_PIXEL_MODE_512:
        OnPixelMode(1);
        return;
    case IDC_SPEED_NORMAL:
        OnInterfaceSpeed(0);
        return;
    case IDC_SPEED_HIGH:
        OnInterfaceSpeed(1);
        return;
    case IDC_STYLE_SEQUENTIAL:
        OnInterfaceStyle(0);
        return;
    case IDC_STYLE_PARALLEL:
        OnInterfaceStyle(1);
        return;
    case IDC_MUX_NORMAL:
        OnMuxControl(0);
        return;
    case IDC_MUX_INVERTED:
        OnMuxControl(1);
        return;
    case IDC_GAIN_LOW:
        OnGain(0);
        return;
    case IDC_GAIN_HIGH:
        OnGain(1);
        return;
    case IDC_DISPLAY_AUTO:
    case IDC_DISPLAY_256:
    case IDC_DISPLAY_512:
        OnDisplaySize();
        return;
    // The Set buttons share one handler, which is told apart by nId; the Get buttons below work
    // the same way.
    case IDC_SET_PIXEL_CLOCK_DIVIDER:
    case IDC_SET_INTEGRATION_TIME:
    case IDC_SET_POTENTIOMETER1:
    case IDC_SET_POTENTIOMETER2:
    case IDC_SET_DTOA_CONVERTER:
        OnSetValue(nId);
        return;
    case IDC_GET_PIXEL_CLOCK_DIVIDER:
    case IDC_GET_INTEGRATION_TIME:
    case IDC_GET_POTENTIOMETER1:
    case IDC_GET_POTENTIOMETER2:
    case IDC_GET_ADC_CHANNEL1:
    case IDC_GET_ADC_CHANNEL2:
    case IDC_GET_DTOA_CONVERTER:
        OnGetValue(nId);
        return;
    // Channel 0 has its own handler; its tip names it as the temperature sensor.
    case IDC_GET_ADC_CHANNEL0:
        OnGetAdcChannel0();
        return;
    case IDC_AUTO_UPDATE:
        OnAutoUpdate();
        return;
    case IDC_START_WRITING:
        OnStartWriting();
        return;
    // Commands from any other id are ignored.
    default:
        return;
    }
}
