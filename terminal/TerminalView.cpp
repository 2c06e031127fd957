#include "TerminalView.h"

CTerminalView::CTerminalView() {
    m_wndDialogTerminal.m_dlgTerminal.m_pHost = &m_wndDialogTerminal;
}

CTerminalView::~CTerminalView() = default;

QWidget* CTerminalView::CreateClient() {
    if (!m_wndDialogTerminal.Create(this))
        return nullptr;
    // The pane never gets so small that the text box would reach past its
    // edges and hide the newest debug text.
    setMinimumSize(m_wndDialogTerminal.LeastSize());
    return &m_wndDialogTerminal;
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
