// The About box: the program's icon, name and version, "OK", and below them
// the device library the program loaded.
#pragma once

#include "Dialog.h"

#include <QString>

class QDialog;

class CAboutDlg : public CDialog {
public:
    // strDeviceLibrary: the loaded library's path; empty shows no such line.
    explicit CAboutDlg(QString strDeviceLibrary = {});

    // Shows the box over pParent until "OK", Enter or Esc closes it; once.
    void DoModal(QWidget* pParent);

protected:
    void OnCommand(int nId, Notification nCode) override;

private:
    const QString m_strDeviceLibrary;
    QDialog* m_pBox = nullptr; // the window the box is shown in, while it is shown
};
