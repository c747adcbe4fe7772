/*
 * Tests the URL's text alone, without a name lookup: https anywhere, http for localhost or a
 * loopback literal.
 */
#include "base/WebUrl.h"

#include <QHostAddress>

namespace zel {

bool isSecureWebUrl(const QUrl &url)
{
    if (!isWebUrl(url))
        return false;
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

}
