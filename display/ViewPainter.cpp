#include "ViewPainter.h"

#include "Acquisition.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Room for the whole desktop: pages are only taken when first painted, so a
// view growing row by row touches only its new rows and never moves.
std::size_t StoreCapacity(QSize size) {
    QSize most = size;
    if (const QScreen* pScreen = QGuiApplication::primaryScreen())
        most = most.expandedTo(pScreen->virtualSize());
    return static_cast<std::size_t>(most.width()) * static_cast<std::size_t>(most.height());
}

// Called when the last image over a store goes: the store goes with it
// unless the painter still has it.
void ReleaseStore(void* pInfo) {
    delete static_cast<std::shared_ptr<void>*>(pInfo);
}

} // namespace

QImage& CViewPainter::Picture(QSize size) {
    if (m_picture.size() == size && m_picture.isDetached())
        return m_picture;
    m_picture = QImage();
    const std::size_t nPixels =
        static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height());
    // A store still under a caller's picture stays theirs.
    if (!m_pStore || m_pStore.use_count() > 1 || m_pStore->nPixels < nPixels) {
        m_pStore = std::make_shared<PixelStore>();
        m_pStore->nPixels = StoreCapacity(size);
        m_pStore->pPixels.reset(new uint32_t[m_pStore->nPixels]);
    }
    // RGB32 keeps every pixel as 0xFFRRGGBB, the layout the line image is filled in.
    m_picture = QImage(reinterpret_cast<uchar*>(m_pStore->pPixels.get()), size.width(),
                       size.height(), static_cast<qsizetype>(size.width()) * 4,
                       QImage::Format_RGB32, ReleaseStore, new std::shared_ptr<void>(m_pStore));
    return m_picture;
}

QImage CViewPainter::Render(const CAcquisition* pFrame, int nDisplaySize, QSize clientSize,
                            const LineCorrection* pCorrection) {
    if (clientSize.isEmpty())
        return QImage();
    QImage& picture = Picture(clientSize);
    if (pFrame != nullptr && pFrame->m_bOscilloscope == 1)
        DrawOscilloscope(picture, *pFrame, nDisplaySize, pCorrection);
    else
        DrawLineImage(picture, pFrame, pCorrection);
    return picture;
}
