#include "DialogTerminal.h"

#include <QResizeEvent>

CDialogTerminal::CDialogTerminal() {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    hide();
}

bool CDialogTerminal::Create(QWidget* pParent) {
    setParent(pParent);
    if (!m_dlgTerminal.Create(this))
        return false;
    m_nDlgWidth = m_dlgTerminal.width();
    m_nDlgHeight = m_dlgTerminal.height();
    m_dlgTerminal.move(contentsRect().topLeft());
    m_dlgTerminal.show();
    show();
    return true;
}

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

void CDialogTerminal::resizeEvent(QResizeEvent* pEvent) {
    QFrame::resizeEvent(pEvent);
    QRect client = contentsRect();
    if (client.width() < m_nDlgWidth)
        client.setWidth(m_nDlgWidth);
    if (client.height() < m_nDlgHeight)
        client.setHeight(m_nDlgHeight);
    m_dlgTerminal.setGeometry(client);
    m_dlgTerminal.ResizeTextBox(client);
}
