// A plot in a tool window: drawn off screen at the widget's size by its
// renderer and shown in one copy; a screen reader hears its name and the
// description its window gives it.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

class CPlotView : public QWidget {
public:
    using Renderer = std::function<QImage(int nWidth, int nHeight)>;
    CPlotView(const QString& strName, Renderer render);
    QImage Render(int nWidth, int nHeight) const { return m_render(nWidth, nHeight); }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    Renderer m_render;
};
