// A docking pane's view: one window holding one client window that it keeps
// at its own size. The pane's window is made the first time the pane is shown.
#pragma once

#include <QWidget>

class CPaneView : public QWidget {
public:
    CPaneView();
    ~CPaneView() override;

    // Makes the view's window, as pParent's hidden child, unless it exists;
    // returns the view either way.
    CPaneView* CreatePaneWindow(QWidget* pParent);
    bool IsCreated() const { return m_bCreated; }

    QWidget* m_pClient = nullptr; // the one client window, null until made

protected:
    // Makes the client window and returns it, or null when it cannot be made.
    virtual QWidget* CreateClient();
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void OnCreate();
    bool m_bCreated = false;
};
