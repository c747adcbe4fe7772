#pragma once

#include <QUrl>

namespace zel {

// Whether a URL may be fetched, played or opened as a web address: valid, http or https
// (in any letter case), with a host. Addresses from the server or the user that leave
// the app pass this check first.
inline bool isWebUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Whether an address the service hands out for fetching (media, subtitles, downloads,
// artwork) may be fetched: a web address over https. Plain http only to this machine's
// own loopback, which no one else can read or answer on.
bool isSecureWebUrl(const QUrl &url);

}
