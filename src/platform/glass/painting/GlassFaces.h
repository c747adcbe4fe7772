#pragma once

#include <QByteArray>
#include <QRectF>
#include <type_traits>
#include <functional>

class QPainter;

namespace zel {

struct GlassFacesTokens {
    // All faces together; the least recently drawn go first.
    static constexpr qint64 cacheBytes = 64LL * 1024 * 1024;
    // Boxes drawn once so far, remembered so that a second draw keeps the face.
    static constexpr int seenBoxes = 4096;
    // Larger boxes (sheets, heroes) are painted directly each time.
    static constexpr qint64 maxFaceBytes = 2LL * 1024 * 1024;
    // Fewer fully opaque rows than this are blended with the rest of the face.
    static constexpr int minOpaqueRows = 16;
    // Device rows copied at once: the painter blends no more than this many alone.
    static constexpr int rowsPerCopy = 64;
};

// Paints that come out the same every time they are drawn (glass surfaces, icons,
// rounded artwork over its placeholder) are drawn once into a pixmap at the device's
// pixel ratio and copied from then on, shared by every widget that draws the same
// thing. A face is found again by the key its caller gives (everything the picture
// depends on) together with the box's size, its position within a device pixel and the
// pixel ratio, so it always lands on the same device pixels a direct paint would cover.
// A box is kept from its second draw on: one drawn only once (a seek bar's filled part
// at each position it passes, say) is painted directly and never fills the cache.
namespace GlassFaces {

using Paint = std::function<void(QPainter &painter, const QRectF &box)>;

// Draws into box what paint draws there. A painter that is rotated or sheared, fades
// (opacity below 1) or composes other than source-over gets a direct paint instead, so
// the picture never differs from painting directly.
void draw(QPainter &painter, const QRectF &box, const QByteArray &key, const Paint &paint);

// Forgets every face (tests compare against pictures painted from scratch).
void clear();
// How many faces are kept.
int keptCount();

// Builds face keys from plain values.
class Key {
public:
    explicit Key(const QByteArray &kind) : m_bytes(kind) {}
    template<typename T>
    Key &operator<<(const T &value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
        return *this;
    }
    operator const QByteArray &() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

}

}
