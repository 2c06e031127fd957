/*
 * Shows the About template inside a temporary modal QDialog. The dialog is created into the box,
 * and an optional selectable line naming the device library is added below it, widening the box
 * when needed. OnCommand's OK closes the box while exec runs, and afterwards the dialog is
 * detached from the box.
 */
#include "AboutDlg.h"

#include <QDialog>
#include <QLabel>
#include <algorithm>

namespace {
constexpr int IDOK = 1;
}

CAboutDlg::CAboutDlg(QString strDeviceLibrary)
    : CDialog(AboutDialogTemplate()), m_strDeviceLibrary(std::move(strDeviceLibrary)) {}

void CAboutDlg::DoModal(QWidget* pParent) {
    QDialog box(pParent);
    box.setWindowTitle(QStringLiteral("About Vazi_ZADOZAV"));
    Create(&box);
    // The box is sized from the dialog's own size once it has been created.
    QSize boxSize = size();
    // Below the template; a long path widens the box rather than being cut.
    if (!m_strDeviceLibrary.isEmpty()) {
        constexpr int kMargin = 10;
        auto* pLibrary = new QLabel(QStringLiteral("Device library: ") + m_strDeviceLibrary, &box);
        pLibrary->setAccessibleName(QStringLiteral("Device library"));
        pLibrary->setTextInteractionFlags(Qt::TextSelectableByMouse);
        pLibrary->setFont(font());
        const QSize label = pLibrary->sizeHint();
        pLibrary->setGeometry(kMargin, boxSize.height(), label.width(), label.height());
        boxSize.setWidth(std::max(boxSize.width(), label.width() + 2 * kMargin));
        boxSize.rheight() += label.height() + kMargin;
    }
    box.setFixedSize(boxSize);
    show();
    // m_pBox is set only for the duration of exec, so OnCommand ignores an OK that comes at any
    // other time.
    m_pBox = &box;
    box.exec();
    m_pBox = nullptr;
    // The box goes away with this call; the dialog stays with its owner.
    hide();
    // The box lives on this call's stack, so the dialog is detached before the box is destroyed
    // with it.
    setParent(nullptr);
}

void CAboutDlg::OnCommand(int nId, Notification nCode) {
    if (nId == IDOK && nCode == Notification::Clicked && m_pBox != nullptr)
        m_pBox->accept();
}
