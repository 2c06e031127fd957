/*
 * Hosts the control panel in a pane view, passing the channel 0 refresh and progress text on to
 * the panel's host.
 */
#include "PropertiesView.h"

CPropertiesView::CPropertiesView() {
    // The panel's pointer to its host is set here, before CreateClient creates the window.
    m_wndDialogProperties.m_dlgProperties.m_pHost = &m_wndDialogProperties;
}

CPropertiesView::~CPropertiesView() = default;

QWidget* CPropertiesView::CreateClient() {
    return m_wndDialogProperties.Create(this) ? &m_wndDialogProperties : nullptr;
}

void CPropertiesView::RefreshAdcChannel0() {
    m_wndDialogProperties.m_dlgProperties.RefreshAdcChannel0();
}

void CPropertiesView::SetProgressText(const std::wstring& strText) {
    m_wndDialogProperties.SetProgressText(strText);
}
