/*
 * Passes the notice titles on to the download engine and turns the data of a push message into a
 * link to the downloads page.
 */
#include "DownloadNotifier.h"

#include "DownloadEngine.h"

namespace zel {

void DownloadNotifier::configureLocalNotifications(DownloadEngine &engine, const QString &completedTitle,
                                                   const QString &failedTitle)
{
    engine.configureNotices(completedTitle, failedTitle);
}

std::optional<DownloadDeepLink> DownloadNotifier::parseFcmPayload(const QVariantMap &data)
{
    const QString type = data.value(QStringLiteral("type")).toString();
    const bool aboutADownload = type == QLatin1String("download_complete") || type == QLatin1String("download_expiring");
    // The id only has to be present: a missing key reads as an empty string and gives no link.
    if (aboutADownload && !data.value(QStringLiteral("media_id")).toString().isEmpty())
        return DownloadDeepLink{};
    return std::nullopt;
}

}
