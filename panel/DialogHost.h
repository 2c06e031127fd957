// A pane's dialog host: a bordered child window that keeps its dialog at no less
// than the size the dialog had when it was made. A smaller pane cuts the dialog
// off at the right and bottom, without scrolling; a larger one enlarges the
// dialog's background while its controls keep their places.
#pragma once

#include <QFrame>

class CDialog;

class CDialogHost : public QFrame {
public:
    int m_nDlgWidth = 0; // the dialog's size when it was made; 0 before
    int m_nDlgHeight = 0;

protected:
    CDialogHost();

    // The dialog this host keeps.
    virtual CDialog& HostedDialog() = 0;
    // Makes the host pParent's child, creates the dialog in it and shows both;
    // false when the dialog cannot be created.
    bool CreateHostedDialog(QWidget* pParent);
    // After a resize, with the rectangle the dialog now covers.
    virtual void OnDialogPlaced(const QRect& rect);

    void resizeEvent(QResizeEvent* pEvent) override;
};
