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
    // Push does not reach this platform; the rule is kept for when it does:
    // "download_complete" and "download_expiring" open the downloads page.
    static std::optional<DownloadDeepLink> parseFcmPayload(const QVariantMap &data);
};

}
