/*
 * Keeps one aligned block of pixels with an image laid over it, replacing both only when the
 * device size changes.
 */
#include "PictureBuffer.h"

namespace zel {
namespace {

constexpr qsizetype kPictureAlignment = 64;

}

QImage &PictureBuffer::imageOfSize(QSize deviceSize, qreal ratio)
{
    if (deviceSize.isEmpty()) {
        m_image = QImage();
        m_pixels.reset();
        return m_image;
    }
    if (m_image.size() != deviceSize) {
        // The old image goes before its memory.
        m_image = QImage();
        // Four bytes a pixel, rounded up to a multiple of 64: a width of 101 needs 404 bytes and
        // gets 448. The total is then a multiple too, as aligned_alloc expects.
        const qsizetype stride = (qsizetype(deviceSize.width()) * 4 + kPictureAlignment - 1) / kPictureAlignment * kPictureAlignment;
        m_pixels.reset(static_cast<uchar *>(std::aligned_alloc(kPictureAlignment, size_t(stride) * size_t(deviceSize.height()))));
        if (!m_pixels)
            return m_image;
        m_image = QImage(m_pixels.get(), deviceSize.width(), deviceSize.height(), stride, QImage::Format_RGB32);
        // Black until the first frame is drawn into it.
        m_image.fill(Qt::black);
    }
    m_image.setDevicePixelRatio(ratio);
    return m_image;
}

}
