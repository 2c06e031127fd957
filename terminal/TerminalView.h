// The "Information" pane's view: the status and terminal dialog's host inside
// a pane view.
#pragma once

#include "DialogTerminal.h"
#include "PaneView.h"

#include <string>

class CTerminalView : public CPaneView {
public:
    CTerminalView();
    ~CTerminalView() override;

    void SetDllVersion(const std::wstring& strVersion);
    void SetDriverVersion(const std::wstring& strVersion);
    void SetFirmwareVersion(const std::wstring& strVersion);

    CDialogTerminal m_wndDialogTerminal;

protected:
    QWidget* CreateClient() override;
};
