// The status and terminal dialog's host: keeps the dialog at no less than its
// designed size, cut off at the right and bottom when the pane is smaller, and
// stretches the text box to the pane's edges when it is larger.
#pragma once

#include "TerminalDialog.h"

#include <QFrame>
#include <string>

class CDialogTerminal : public QFrame {
public:
    CDialogTerminal();

    // Makes the host pParent's child and creates the dialog in it; false when
    // the dialog cannot be created.
    bool Create(QWidget* pParent);

    // The library's version, shown at once when the dialog exists, else when
    // it is created.
    void SetDllVersion(const std::wstring& strVersion);
    // The driver's and firmware's versions: stored only, shown at the frame's
    // next refresh of the dialog.
    void SetDriverVersion(const std::wstring& strVersion);
    void SetFirmwareVersion(const std::wstring& strVersion);
    // The device's debug text, into the text box once the pane is connected;
    // dropped before.
    void AppendText(const std::wstring& strText);

    CTerminalDialog m_dlgTerminal;
    int m_nDlgWidth = 0;
    int m_nDlgHeight = 0;
    QWidget* m_pMainFrame = nullptr; // set when the frame connects the pane

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
};
