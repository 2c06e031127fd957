// The view's picture, painted into an off-screen image of the client size:
// the scrolling line image or, in oscilloscope mode, the newest line's trace.
// Needs a QGuiApplication (for the fonts) but no window.
#pragma once

#include "OscilloscopeGeometry.h"
#include "TextDrawing.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <memory>

class CAcquisition;
struct LineCorrection;

class CViewPainter {
public:
    // The whole picture for a client area of the given size, every pixel
    // 0xFFRRGGBB; a null image for an empty area. pFrame may be null (the view
    // before the frame connects it). With a correction the lines are drawn
    // corrected; the store keeps them as they came.
    QImage Render(const CAcquisition* pFrame, int nDisplaySize, QSize clientSize,
                  const LineCorrection* pCorrection = nullptr);

private:
    // Pixels the picture is drawn in, shared with every image made over them.
    struct PixelStore {
        std::unique_ptr<uint32_t[]> pPixels;
        std::size_t nPixels = 0;
    };

    QImage& Picture(QSize size);
    void DrawLineImage(QImage& image, const CAcquisition* pFrame,
                       const LineCorrection* pCorrection);
    void DrawOscilloscope(QImage& image, const CAcquisition& frame, int nDisplaySize,
                          const LineCorrection* pCorrection);

    // Kept from paint to paint, and across a resize: fresh memory costs a page
    // fault per 4 KiB, far more than the whole picture does to draw. A picture
    // still held by a caller is never drawn over.
    std::shared_ptr<PixelStore> m_pStore;
    QImage m_picture;
    // The oscilloscope's labels, laid out once per font size.
    CDisplayTextCache m_scopeLabels;
};
