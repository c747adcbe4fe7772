#include "StableHash.h"

namespace zel {
namespace {

constexpr quint64 kFnvPrime = 0x100000001b3ULL;

void hashByte(quint64 &hash, quint32 byte)
{
    hash ^= byte;
    hash *= kFnvPrime;
}

// Hashes the UTF-8 bytes of one code point as QString::toUtf8 would write them.
void hashCodePoint(quint64 &hash, char32_t point)
{
    if (point < 0x80) {
        hashByte(hash, point);
    } else if (point < 0x800) {
        hashByte(hash, 0xc0 | (point >> 6));
        hashByte(hash, 0x80 | (point & 0x3f));
    } else if (point < 0x10000) {
        hashByte(hash, 0xe0 | (point >> 12));
        hashByte(hash, 0x80 | ((point >> 6) & 0x3f));
        hashByte(hash, 0x80 | (point & 0x3f));
    } else {
        hashByte(hash, 0xf0 | (point >> 18));
        hashByte(hash, 0x80 | ((point >> 12) & 0x3f));
        hashByte(hash, 0x80 | ((point >> 6) & 0x3f));
        hashByte(hash, 0x80 | (point & 0x3f));
    }
}

}

// The UTF-8 is produced on the fly rather than by toUtf8, which allocated a copy per
// call; a lone surrogate hashes as the '?' toUtf8 writes for it, so seeds stay the same.
qint64 stableStringHash(QStringView text)
{
    quint64 hash = 0xcbf29ce484222325ULL;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (!QChar::isSurrogate(unit)) {
            hashCodePoint(hash, unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            hashCodePoint(hash, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else {
            hashByte(hash, '?');
        }
    }
    return qint64((hash ^ (hash >> 32)) & 0x7fffffffULL);
}

}
