#include "TerminalView.h"

CTerminalView::CTerminalView() {
    m_wndDialogTerminal.m_dlgTerminal.m_pHost = &m_wndDialogTerminal;
}

CTerminalView::~CTerminalView() = default;

QWidget* CTerminalView::CreateClient() {
    return m_wndDialogTerminal.Create(this) ? &m_wndDialogTerminal : nullptr;
}

void CTerminalView::SetDllVersion(const std::wstring& strVersion) {
    m_wndDialogTerminal.SetDllVersion(strVersion);
}

void CTerminalView::SetDriverVersion(const std::wstring& strVersion) {
    m_wndDialogTerminal.SetDriverVersion(strVersion);
}

void CTerminalView::SetFirmwareVersion(const std::wstring& strVersion) {
    m_wndDialogTerminal.SetFirmwareVersion(strVersion);
}
