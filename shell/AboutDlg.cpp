#include "AboutDlg.h"

#include <QDialog>

namespace {
constexpr int IDOK = 1;
}

CAboutDlg::CAboutDlg() : CDialog(AboutDialogTemplate()) {}

void CAboutDlg::DoModal(QWidget* pParent) {
    QDialog box(pParent);
    box.setWindowTitle(QStringLiteral("About Vazi_ZADOZAV"));
    Create(&box);
    box.setFixedSize(size());
    show();
    m_pBox = &box;
    box.exec();
    m_pBox = nullptr;
    // The box goes away with this call; the dialog stays with its owner.
    hide();
    setParent(nullptr);
}

void CAboutDlg::OnCommand(int nId, Notification nCode) {
    if (nId == IDOK && nCode == Notification::Clicked && m_pBox != nullptr)
        m_pBox->accept();
}
