// The status and terminal dialog's host in the "Information" pane; the text
// box stretches or shrinks to end inside the pane's visible area.
#pragma once

#include "DialogHost.h"
#include "TerminalDialog.h"

#include <functional>
#include <string>

class CDialogTerminal : public CDialogHost {
public:
    // Makes the host pParent's child and creates the dialog in it; false when
    // the dialog cannot be created.
    bool Create(QWidget* pParent) { return CreateHostedDialog(pParent); }

    // The library's version, shown at once when the dialog exists, else when
    // it is created.
    void SetDllVersion(const std::wstring& strVersion);
    // The driver's and firmware's versions: stored only, shown at the frame's
    // next refresh of the dialog.
    void SetDriverVersion(const std::wstring& strVersion);
    void SetFirmwareVersion(const std::wstring& strVersion);
    // The least size at which the host shows the whole text box.
    QSize LeastSize() const;
    // The device's debug text, into the text box once the pane is connected;
    // before, kept (bounded as the box is) and shown when the pane appears.
    void AppendText(const std::wstring& strText);
    // Every text appended, as it comes, also before the pane is connected:
    // the session log keeps what the box drops.
    std::function<void(const std::wstring&)> m_onText;

    CTerminalDialog m_dlgTerminal;
    QWidget* m_pMainFrame = nullptr; // set when the frame connects the pane

protected:
    CDialog& HostedDialog() override { return m_dlgTerminal; }
    void OnDialogPlaced(const QRect& rect) override;
};
