#include "BundledLyrics.h"

#include "LyricsParser.h"

#include <QFile>
#include <QHash>

namespace zel {

QList<LyricLine> bundledLyricsFor(const QString &itemId)
{
    static const QHash<QString, QString> assets{{QStringLiteral("sg1"), QStringLiteral(":/assets/lyrics/afterglow.lrc")},
                                                {QStringLiteral("sg2"), QStringLiteral(":/assets/lyrics/static-bloom.lrc")}};
    QFile file(assets.value(itemId));
    if (!assets.contains(itemId) || !file.open(QIODevice::ReadOnly))
        return {};
    return parseLrc(QString::fromUtf8(file.readAll()));
}

}
