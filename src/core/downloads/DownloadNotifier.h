#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace zel {

class DownloadEngine;

// Where a download push message leads.
struct DownloadDeepLink {
    QString route = QStringLiteral("/downloads");
};

struct DownloadNotifier {
    // Notices of completed and failed downloads, titled in the app's language.
    static void configureLocalNotifications(DownloadEngine &engine, const QString &completedTitle,
                                            const QString &failedTitle);
    // "download_complete" and "download_expiring" messages about a download (with its
    // "media_id") open the downloads page.
    static std::optional<DownloadDeepLink> parseFcmPayload(const QVariantMap &data);
};

}
