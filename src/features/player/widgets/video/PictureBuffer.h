#pragma once

#include <QImage>
#include <cstdlib>
#include <memory>

namespace zel {

// The memory one picture's frames are drawn into, kept from frame to frame and made
// anew only for a new size. Rows and the first pixel lie on 64-byte bounds, which lets
// libmpv's converters write whole vector registers; the image over it is opaque RGB.
class PictureBuffer {
public:
    // The image of that size in device pixels, at that device pixel ratio; what it holds
    // is left from the last frame unless the size is new.
    QImage &imageOfSize(QSize deviceSize, qreal ratio);
    // What the image was drawn with; none before the first size.
    QImage &image() { return m_image; }
    uchar *pixels() const { return m_pixels.get(); }
    qsizetype stride() const { return m_image.bytesPerLine(); }

private:
    struct Free {
        void operator()(uchar *pixels) const { std::free(pixels); }
    };
    std::unique_ptr<uchar, Free> m_pixels;
    QImage m_image;
};

}
