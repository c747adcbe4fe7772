/*
 * Maps the supported players to their application ids and store pages, and decides which addresses
 * may be handed to another program.
 */
#include "ExternalHandoffTypes.h"

#include "core/network/PathSegment.h"

namespace zel {

QString externalPlayerApplicationId(ExternalPlayerApp app)
{
    switch (app) {
    case ExternalPlayerApp::vlc:
        return QStringLiteral("org.videolan.vlc");
    case ExternalPlayerApp::mxPlayer:
        return QStringLiteral("com.mxtech.videoplayer.ad");
    case ExternalPlayerApp::kmPlayer:
        return QStringLiteral("com.kmplayer");
    }
    return {};
}

QUrl playStoreUri(ExternalPlayerApp app)
{
    return QUrl(QStringLiteral("https://play.google.com/store/apps/details?id=")
                + queryValue(externalPlayerApplicationId(app)));
}

QUrl vlcDownloadPageUri() { return QUrl(QStringLiteral("https://www.videolan.org/vlc/")); }

bool isHandOffUrl(const QUrl &url)
{
    return url.isValid() && !url.isRelative() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

}
