/*
 * Builds the status and terminal dialog from its template, putting the dialog's own text box in
 * place of IDC_TEXT_BOX and binding its strings to the template's fields. UpdateData(false) shows
 * those strings and UpdateData(true) reads them back. OnInitDialog gives the buttons their images
 * and shows the text kept before creation. IsConnected, which goes through the host's frame
 * pointer, gates the counters, Clear, the read-back and Ctrl+Y/Z. ResizeTextBox and
 * TextBoxLeastArea share one margin and one least size.
 */
#include "TerminalDialog.h"
#include "DataExchange.h"
#include "DialogTerminal.h"
#include "TerminalIds.h"
#include "TerminalImages.h"

#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr int kTextBoxMargin = 4;
constexpr int kTextBoxMinWidth = 120;
constexpr int kTextBoxMinHeight = 100;

} // namespace

CTerminalDialog::CTerminalDialog() : CDialog(TerminalDialogTemplate()) {}

CTerminalDialog::~CTerminalDialog() = default;

bool CTerminalDialog::IsConnected() const {
    // m_pHost is set by the view's constructor, and m_pMainFrame only once the frame connects the
    // pane.
    return m_pHost != nullptr && m_pHost->m_pMainFrame != nullptr;
}

QWidget* CTerminalDialog::OwnControl(const DialogControl& control) {
    // Only IDC_TEXT_BOX is given a control of the dialog's own; every other id gets nullptr.
    return control.nId == IDC_TEXT_BOX ? &m_wndTextBox : nullptr;
}

void CTerminalDialog::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_SEARCH_TEXT, m_strSearch);
    DDX_Text(dx, IDC_MAIN_VERSION, m_strDllVersion);
    DDX_Text(dx, IDC_DEVICE_VERSION, m_strDriverVersion);
    DDX_Text(dx, IDC_FIRMWARE, m_strFirmwareVersion);
    DDX_Text(dx, IDC_DEVICE_INFO, m_strDeviceInfo);
    DDX_Text(dx, IDC_DEVICE_STATE, m_strDeviceState);
    DDX_Text(dx, IDC_LINE_SIZE, m_strLineSize);
    DDX_Text(dx, IDC_CUR_TEMPR, m_strCurTemperature);
    DDX_Text(dx, IDC_COOL_STATUS, m_strCoolStatus);
    DDX_Text(dx, IDC_TERM_STATUS, m_strTermStatus);
    DDX_Text(dx, IDC_LAST_ERROR, m_strLastError);
    DDX_Text(dx, IDC_USB_DATA_KB, m_strUsbDataKB);
    DDX_Text(dx, IDC_READ_POS, m_strReadPos);
    DDX_Text(dx, IDC_WRITE_POS, m_strWritePos);
    DDX_Text(dx, IDC_LINE_COUNT, m_strLineCount);
    DDX_Text(dx, IDC_LINE_INDEX, m_strLineIndex);
}

bool CTerminalDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnSave = SetUpButton(IDC_SAVE, IDB_SAVE);
    m_btnOpen = SetUpButton(IDC_OPEN, IDB_OPEN);
    m_btnClear = SetUpButton(IDC_CLEAR, IDB_CLEAR);
    m_btnUpdate = SetUpButton(IDC_UPDATE, IDB_UPDATE);
    m_btnSearch = SetUpButton(IDC_SEARCH, IDB_SEARCH);
    // The debug text kept while the pane was not yet shown.
    m_wndTextBox.ShowText();
    UpdateData(false);
    return true;
}

QPushButton* CTerminalDialog::SetUpButton(int nId, int nBitmapId) {
    auto* pButton = qobject_cast<QPushButton*>(GetDlgItem(nId));
    pButton->setIcon(QIcon(TerminalButtonImage(nBitmapId)));
    pButton->setIconSize(QSize(16, 16));
    return pButton;
}

void CTerminalDialog::AppendText(const std::wstring& strText) {
    m_wndTextBox.AppendText(strText);
}

void CTerminalDialog::ShowCounters(uint32_t dwDebugStream, uint32_t nReadPos, uint32_t nWritePos,
                                   uint32_t nLineCount, uint32_t nLineIndex, int32_t nLineSize) {
    if (!IsConnected())
        return;
    m_strUsbDataKB = std::to_wstring(dwDebugStream);
    m_strReadPos = std::to_wstring(nReadPos);
    m_strWritePos = std::to_wstring(nWritePos);
    m_strLineCount = std::to_wstring(nLineCount);
    m_strLineIndex = std::to_wstring(nLineIndex);
    // nLineSize is signed, so a negative size is shown with its minus sign.
    m_strLineSize = std::to_wstring(nLineSize);
    UpdateData(false);
}

void CTerminalDialog::ResizeTextBox(const QRect& rect) {
    const QPoint topLeft = m_wndTextBox.pos();
    // With the box at (10, 40) and a 300 by 200 rect, the box becomes 286 by 156. With a 100 by
    // 100 rect, it stays at the least size of 120 by 100.
    const int nWidth = std::max(rect.width() - topLeft.x() - kTextBoxMargin, kTextBoxMinWidth);
    const int nHeight = std::max(rect.height() - topLeft.y() - kTextBoxMargin, kTextBoxMinHeight);
    m_wndTextBox.setGeometry(topLeft.x(), topLeft.y(), nWidth, nHeight);
}

QSize CTerminalDialog::TextBoxLeastArea() const {
    const QPoint topLeft = m_wndTextBox.pos();
    // With the box at (10, 40), this is 134 by 144, exactly the rect at which ResizeTextBox gives
    // the least size of 120 by 100.
    return QSize(topLeft.x() + kTextBoxMinWidth + kTextBoxMargin,
                 topLeft.y() + kTextBoxMinHeight + kTextBoxMargin);
}

void CTerminalDialog::OnCommand(int nId, Notification nCode) {
    // Any other control or notification is ignored.
    if (nId == IDC_CLEAR && nCode == Notification::Clicked)
        OnClear();
    else if (nId == IDC_TEXT_BOX && nCode == Notification::Changed)
        OnChangeTextBox();
}

void CTerminalDialog::OnClear() {
    if (IsConnected())
        m_wndTextBox.ClearText();
}

// The operator changed the box by other means than typing (its context menu):
// the bound fields are read back, as after any change in the dialog.
void CTerminalDialog::OnChangeTextBox() {
    if (IsConnected())
        UpdateData(true);
}

// Esc and Enter neither close the pane nor press a button; once the pane is
// connected, Ctrl+Y and Ctrl+Z do nothing in it.
bool CTerminalDialog::PreTranslateMessage(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_Y:
    case Qt::Key_Z:
        // Ctrl held together with other modifiers counts too. Before the pane is connected, these
        // keys are not dropped here.
        return (key.modifiers() & Qt::ControlModifier) && IsConnected();
    default:
        return false;
    }
}
