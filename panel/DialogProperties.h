// The control panel's host: keeps the dialog at no less than its designed size,
// cut off at the right and bottom when the pane is smaller, its background
// enlarged when the pane is larger.
#pragma once

#include "PropertiesDialog.h"

#include <QFrame>
#include <string>

class IPanelFrame;

class CDialogProperties : public QFrame {
public:
    CDialogProperties();

    // Makes the host pParent's child and creates the dialog in it; false when
    // the dialog cannot be created.
    bool Create(QWidget* pParent);
    // The "Progress:" field's text, from any thread.
    void SetProgressText(const std::wstring& strText);

    CPropertiesDialog m_dlgProperties;
    int m_nDlgWidth = 0;
    int m_nDlgHeight = 0;
    IPanelFrame* m_pMainFrame = nullptr; // set when the frame connects the panel

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
};
