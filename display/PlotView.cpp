/*
 * Each paint asks the renderer for an image at the widget's current size and draws it at the
 * origin.
 */
#include "PlotView.h"

#include <QPainter>

CPlotView::CPlotView(const QString& strName, Renderer render) : m_render(std::move(render)) {
    setAccessibleName(strName);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 120);
}

void CPlotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_render(width(), height()));
}
