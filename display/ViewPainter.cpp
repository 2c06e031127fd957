#include "ViewPainter.h"

#include "Acquisition.h"

QImage CViewPainter::Render(const CAcquisition* pFrame, int nDisplaySize, QSize clientSize) {
    if (clientSize.isEmpty())
        return QImage();
    // RGB32 keeps every pixel as 0xFFRRGGBB, the layout the line image is filled in.
    if (m_picture.size() != clientSize)
        m_picture = QImage(clientSize, QImage::Format_RGB32);
    if (pFrame != nullptr && pFrame->m_bOscilloscope == 1)
        DrawOscilloscope(m_picture, *pFrame, nDisplaySize);
    else
        DrawLineImage(m_picture, pFrame);
    return m_picture;
}
