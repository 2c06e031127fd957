// The control panel's host in the "Properties" pane.
#pragma once

#include "DialogHost.h"
#include "PropertiesDialog.h"

#include <string>

class IPanelFrame;

class CDialogProperties : public CDialogHost {
public:
    // Makes the host pParent's child and creates the dialog in it; false when
    // the dialog cannot be created.
    bool Create(QWidget* pParent) { return CreateHostedDialog(pParent); }
    // The "Progress:" field's text, from any thread.
    void SetProgressText(const std::wstring& strText);

    CPropertiesDialog m_dlgProperties;
    IPanelFrame* m_pMainFrame = nullptr; // set when the frame connects the panel

protected:
    CDialog& HostedDialog() override { return m_dlgProperties; }
};
