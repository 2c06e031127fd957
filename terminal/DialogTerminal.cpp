#include "DialogTerminal.h"

void CDialogTerminal::SetDllVersion(const std::wstring& strVersion) {
    m_dlgTerminal.m_strDllVersion = strVersion;
    if (m_dlgTerminal.IsCreated())
        m_dlgTerminal.UpdateData(false);
}

void CDialogTerminal::SetDriverVersion(const std::wstring& strVersion) {
    m_dlgTerminal.m_strDriverVersion = strVersion;
}

void CDialogTerminal::SetFirmwareVersion(const std::wstring& strVersion) {
    m_dlgTerminal.m_strFirmwareVersion = strVersion;
}

QSize CDialogTerminal::LeastSize() const {
    return m_dlgTerminal.TextBoxLeastArea() + QSize(2 * frameWidth(), 2 * frameWidth());
}

void CDialogTerminal::AppendText(const std::wstring& strText) {
    if (m_onText)
        m_onText(strText);
    if (m_pMainFrame != nullptr)
        m_dlgTerminal.AppendText(strText);
    else
        m_dlgTerminal.m_wndTextBox.KeepText(strText);
}

// The dialog never gets smaller than designed, so a small pane shows only part
// of it: the text box is sized against what the pane shows.
void CDialogTerminal::OnDialogPlaced(const QRect&) {
    m_dlgTerminal.ResizeTextBox(QRect(QPoint(0, 0), contentsRect().size()));
}
