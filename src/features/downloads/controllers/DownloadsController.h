#pragma once

#include "base/ChangeNotifier.h"
#include "core/downloads/DownloadItem.h"
#include "core/history/WatchHistoryEntry.h"
#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <functional>
#include <optional>

namespace zel {

class DownloadStore;
class NetworkTypeSignal;

// The downloads of one album or one series, in the store's order.
struct DownloadGroup {
    QString key;
    QList<DownloadItem> items;
    // The first item's subtitle (the album's or the series' name); "" when empty.
    QString title() const { return items.isEmpty() ? QString() : items.first().subtitle; }
};
using AlbumDownloadGroup = DownloadGroup;
using SeriesDownloadGroup = DownloadGroup;

// The state of one visit of the downloads page: the store's items the active profile
// may see, filtered by status, kind and search text and grouped by series and album,
// the watch progress of downloaded videos, and the page's actions forwarded to the
// store. changed() tells of every change but transfer progress, which
// downloadProgressed tells for its download.
class DownloadsController final : public ChangeNotifier {
    Q_OBJECT
public:
    // The active profile's watch history entries.
    using HistoryLoader = std::function<QList<WatchHistoryEntry>(const QString &profileId)>;

    explicit DownloadsController(QObject *parent = nullptr);
    DownloadsController(DownloadStore &store, NetworkTypeSignal &network, HistoryLoader loadHistory,
                        QObject *parent = nullptr);
    ~DownloadsController() override;

    // The store's list without what the active profile may not see; shared as the store
    // keeps it when the profile may see everything.
    QList<DownloadItem> items() const;
    std::optional<DownloadItemStatus> statusFilter() const { return m_statusFilter; }
    std::optional<MediaKind> kindFilter() const { return m_kindFilter; }
    const QString &searchQuery() const { return m_searchQuery; }

    bool isEmpty() const { return items().isEmpty(); }
    // The list kept on disk is still being read (changed() tells when it is in).
    bool isLoading() const;
    bool hasActiveFilters() const;
    qint64 totalBytes() const;
    bool canPauseAll() const;
    bool canResumeAll() const;
    bool passesFilters(const DownloadItem &item) const;

    QList<DownloadItem> standalone() const;
    QList<DownloadItem> visibleStandalone() const;
    QList<AlbumDownloadGroup> albumGroups() const;
    QList<SeriesDownloadGroup> seriesGroups() const;
    QList<AlbumDownloadGroup> visibleAlbumGroups() const;
    QList<SeriesDownloadGroup> visibleSeriesGroups() const;

    std::optional<double> watchProgressFor(const QString &mediaId) const;
    bool isWifiBlocked(const DownloadItem &item) const;
    // An unfinished download while the service is out of reach: it goes on by itself
    // once the service answers again.
    bool waitsForNetwork(const DownloadItem &item) const;
    // The title a download opens, unless the active profile may not see it.
    std::optional<MediaItem> resolveMediaItem(const QString &mediaId) const;
    // The titles kept for browsing offline that the viewer may see: those cached for
    // this account and profile, without what the profile's maturity keeps from it.
    static QList<MediaItem> availableOffline();
    // Of the titles kept for browsing, those to offer as available offline: not one
    // whose download is still unfinished.
    QList<MediaItem> offeredOffline(const QList<MediaItem> &kept) const;

    void setStatusFilter(std::optional<DownloadItemStatus> status);
    void setKindFilter(std::optional<MediaKind> kind);
    void setSearchQuery(const QString &query);
    void clearFilters();

    void pause(const QString &id);
    void resume(const QString &id);
    void retry(const QString &id);
    QCoro::Task<void> remove(QString id);
    void bump(const QString &id);
    void sendToBack(const QString &id);

    void pauseAll();
    void resumeAll();
    QCoro::Task<void> removeAll();
    QCoro::Task<void> removeAllForAlbum(QString albumId);
    QCoro::Task<void> removeAllForSeries(QString seriesId);

    // Reads the watch progress again (done once on construction, in the background).
    void loadWatchProgress();
    // Stops following the store; the page calls it as it closes.
    void dispose();

signals:
    // Only the byte counts of this download moved.
    void downloadProgressed(const zel::DownloadItem &item);

private:
    void shiftPriority(const QString &id, int delta);
    QStringList idsWhere(const std::function<bool(const DownloadItem &)> &test) const;
    QList<DownloadGroup> groupsBy(const std::optional<QString> DownloadItem::*key, bool filtered) const;

    DownloadStore &m_store;
    NetworkTypeSignal &m_network;
    HistoryLoader m_loadHistory;
    QHash<QString, double> m_watchProgress;
    std::optional<DownloadItemStatus> m_statusFilter;
    std::optional<MediaKind> m_kindFilter;
    QString m_searchQuery;
    QMetaObject::Connection m_subscription;
    QMetaObject::Connection m_progressSubscription;
    QMetaObject::Connection m_profileSubscription;
};

}
