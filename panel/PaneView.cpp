/*
 * CreatePaneWindow works only once: it reparents the view, keeps it hidden and asks the subclass
 * for a client. Every resize then stretches that client over the whole view.
 */
#include "PaneView.h"

#include <QResizeEvent>

CPaneView::CPaneView() {
    hide();
}

CPaneView::~CPaneView() = default;

CPaneView* CPaneView::CreatePaneWindow(QWidget* pParent) {
    if (m_bCreated)
        return this;
    m_bCreated = true;
    setParent(pParent);
    hide(); // shown once it is docked
    OnCreate();
    return this;
}

void CPaneView::OnCreate() {
    m_pClient = CreateClient();
}

QWidget* CPaneView::CreateClient() {
    return nullptr;
}

void CPaneView::resizeEvent(QResizeEvent* pEvent) {
    QWidget::resizeEvent(pEvent);
    // The default CreateClient returns null, which leaves nothing to resize.
    if (m_pClient != nullptr)
        m_pClient->setGeometry(0, 0, pEvent->size().width(), pEvent->size().height());
}
