/*
 * Frames the dialog with a one-pixel box and keeps it at least the size recorded when it was made.
 * For example, with a made size of 300x200 and a 250x400 content area, the dialog gets 300x400 and
 * the frame cuts off its right 50 pixels.
 */
#include "DialogHost.h"
#include "Dialog.h"

#include <QResizeEvent>

CDialogHost::CDialogHost() {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    hide();
}

bool CDialogHost::CreateHostedDialog(QWidget* pParent) {
    setParent(pParent);
    CDialog& dialog = HostedDialog();
    if (!dialog.Create(this))
        return false;
    // Records the size before the first resize can change it; resizeEvent never lets the dialog go
    // below this.
    m_nDlgWidth = dialog.width();
    m_nDlgHeight = dialog.height();
    dialog.move(contentsRect().topLeft());
    dialog.show();
    show();
    return true;
}

void CDialogHost::OnDialogPlaced(const QRect&) {}

void CDialogHost::resizeEvent(QResizeEvent* pEvent) {
    QFrame::resizeEvent(pEvent);
    QRect client = contentsRect();
    if (client.width() < m_nDlgWidth)
        client.setWidth(m_nDlgWidth);
    if (client.height() < m_nDlgHeight)
        client.setHeight(m_nDlgHeight);
    HostedDialog().setGeometry(client);
    OnDialogPlaced(client);
}
