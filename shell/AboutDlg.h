// The About box: the program's icon, name and version, and "OK".
#pragma once

#include "Dialog.h"

class QDialog;

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

    // Shows the box over pParent until "OK", Enter or Esc closes it; once.
    void DoModal(QWidget* pParent);

protected:
    void OnCommand(int nId, Notification nCode) override;

private:
    QDialog* m_pBox = nullptr; // the window the box is shown in, while it is shown
};
