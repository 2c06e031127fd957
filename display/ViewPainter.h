// The view's picture, painted into an off-screen image of the client size:
// the scrolling line image or, in oscilloscope mode, the newest line's trace.
// Needs a QGuiApplication (for the fonts) but no window.
#pragma once

#include "OscilloscopeGeometry.h"

#include <QImage>
#include <QSize>

class CAcquisition;

class CViewPainter {
public:
    // The whole picture for a client area of the given size, every pixel
    // 0xFFRRGGBB; a null image for an empty area. pFrame may be null (the view
    // before the frame connects it).
    QImage Render(const CAcquisition* pFrame, int nDisplaySize, QSize clientSize);

private:
    void DrawLineImage(QImage& image, const CAcquisition* pFrame);
    void DrawOscilloscope(QImage& image, const CAcquisition& frame, int nDisplaySize);
    const QImage& ScopeBackground(const OscilloscopeScale& scale);

    // Kept from paint to paint while the size stays: a fresh full-screen buffer
    // costs more in page faults than the whole picture does to draw. A picture
    // still held by a caller is copied before it is drawn over.
    QImage m_picture;
    // The oscilloscope's grid and labels change only with the size and the
    // nominal width: drawn once, copied under every trace.
    QImage m_scopeBackground;
    int m_nBackgroundNominal = 0;
};
