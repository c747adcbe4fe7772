#pragma once

#include "DownloadEngineTypes.h"
#include "DownloadItem.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <functional>

namespace zel {

class DownloadStore;

DownloadFailureStage downloadFailureStage(const DownloadItem &item);
std::optional<QString> downloadFailureErrorCode(const DownloadItem &item, DownloadFailureStage stage);

// Tells the service about each new download failure once per download and retry count
// (POST "/downloads/failures"). Every failure of its own is swallowed.
class DownloadFailureReporter final : public QObject {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<void>(QJsonObject body)>;
    using VersionReader = std::function<std::optional<QString>()>;

    DownloadFailureReporter(DownloadStore &store, QString platform, Send send, VersionReader version,
                            QObject *parent = nullptr);

    // Listens to the store's list from now on; a second call does nothing.
    void start();
    // The report of one failed item.
    QJsonObject reportBody(const DownloadItem &item);

private:
    void onItems(const QList<DownloadItem> &items);
    QCoro::Task<void> sendQuietly(QJsonObject body);

    DownloadStore &m_store;
    QString m_platform;
    Send m_send;
    VersionReader m_readVersion;
    std::optional<std::optional<QString>> m_version;
    QHash<QString, DownloadItemStatus> m_lastStatus;
    QSet<QString> m_sent;
    bool m_started = false;
};

// The process reporter over downloadStore, platform "linux", the API client and the
// package version; a second call does nothing.
void startAppDownloadFailureReporter();

}
