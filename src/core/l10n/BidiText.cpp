#include "BidiText.h"

namespace zel {

QString isolateDirection(const QString &piece)
{
    constexpr QChar firstStrongIsolate(0x2068);
    constexpr QChar popDirectionalIsolate(0x2069);
    return firstStrongIsolate + piece + popDirectionalIsolate;
}

QString joinIsolated(const QStringList &pieces, QStringView separator)
{
    QStringList kept;
    for (const QString &piece : pieces)
        if (!piece.trimmed().isEmpty())
            kept << isolateDirection(piece.trimmed());
    return kept.join(separator);
}

}
