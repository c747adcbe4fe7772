#pragma once

#include <QUrl>

namespace zel {

// Public sample media on the Internet behind the built-in catalogue. Nothing in the
// test suite plays them.

// The n-th song of a public collection of numbered sample MP3 files.
inline QUrl demoSongUrl(int n)
{
    return QUrl(QStringLiteral("https://www.soundhelix.com/examples/mp3/SoundHelix-Song-%1.mp3").arg(n));
}

inline const QUrl &demoFridayMp4()
{
    static const QUrl url(QStringLiteral("https://interactive-examples.mdn.mozilla.net/media/cc0-videos/friday.mp4"));
    return url;
}

inline const QUrl &demoFlowerMp4()
{
    static const QUrl url(QStringLiteral("https://interactive-examples.mdn.mozilla.net/media/cc0-videos/flower.mp4"));
    return url;
}

}
