// The "Pixel Statistics" window's plots: the profile, which zooms (mouse
// wheel, a drag across the pixels wanted, + and -) and carries a cursor
// (mouse or arrow keys), and the plain plots drawn from a renderer.
#pragma once

#include "PixelFigures.h"
#include "PixelStatsGeometry.h"

#include <QImage>
#include <QWidget>
#include <functional>

class CPixelProfileView : public QWidget {
public:
    // Shows figures, which must outlive the view.
    explicit CPixelProfileView(const PixelFigures& figures);

    // The figures changed: a zoom that no longer fits the width is reset.
    void OnFigures();
    void ResetZoom();
    void SetCursor(int nPixel);
    void SetRange(const PixelRange& range);
    const PixelRange& Range() const { return m_range; }
    int Cursor() const { return m_nCursor; }
    QImage Render(int nWidth, int nHeight) const;

    // The pixel under the cursor, -1 when it is off the plot.
    std::function<void(int)> m_onCursor;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    int Width() const { return static_cast<int>(m_figures.mean.size()); }
    int PixelAt(int x) const;
    void Zoom(double dPixel, double dFactor);

    const PixelFigures& m_figures;
    PixelRange m_range;
    bool m_bZoomed = false;
    int m_nCursor = -1;
    int m_nDragFrom = -1; // the pixel a drag started on, -1 for none
    int m_xDragFrom = 0;
};
