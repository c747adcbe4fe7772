#include "StableHash.h"

#include <QByteArray>
#include <QString>

namespace zel {

qint64 stableStringHash(QStringView text)
{
    constexpr quint64 offsetBasis = 0xcbf29ce484222325ULL;
    constexpr quint64 prime = 0x100000001b3ULL;
    quint64 hash = offsetBasis;
    for (const char byte : text.toUtf8()) {
        hash ^= quint8(byte);
        hash *= prime;
    }
    return qint64((hash ^ (hash >> 32)) & 0x7fffffffULL);
}

}
