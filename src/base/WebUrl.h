#pragma once

#include <QHostAddress>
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
inline bool isSecureWebUrl(const QUrl &url)
{
    if (!isWebUrl(url))
        return false;
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

}
