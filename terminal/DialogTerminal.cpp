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

void CDialogTerminal::AppendText(const std::wstring& strText) {
    if (m_pMainFrame != nullptr)
        m_dlgTerminal.AppendText(strText);
}
