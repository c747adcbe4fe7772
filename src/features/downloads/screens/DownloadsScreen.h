#pragma once

#include "core/downloads/DownloadItem.h"
#include "core/models/MediaItem.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>
#include <optional>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace zel {

class AppIconButton;
class DownloadFilterBar;
class DownloadTile;
class DownloadsController;
class GlassLabel;
class LazyRowColumn;
class SaveFilePort;

struct DownloadsScreenTokens {
    static constexpr int sidePadding = 16;
    static constexpr int endPadding = 24;
    static constexpr int sectionGap = 16;
    static constexpr int tileGap = 12;
    static constexpr int noMatchGap = 24;
    static constexpr qreal noMatchAlpha = 0.54;
    static constexpr qreal noMatchSize = 14;
    static constexpr int headerPaddingHorizontal = 16;
    static constexpr int headerPaddingVertical = 14;
    static constexpr qreal headerRadius = 12;
    static constexpr qreal headerCaptionSize = 13;
    static constexpr qreal headerCaptionAlpha = 0.54;
    static constexpr qreal headerValueSize = 17;
    static constexpr qreal offlineHeadingSize = 17;
    static constexpr qreal loadingRadius = 16;
};

// The page of "/downloads": storage use, filters, the downloads grouped by series and
// album, single downloads and the titles kept for offline browsing, each download with
// the actions its state allows. Everything shown comes from a DownloadsController made
// for this visit. Tiles are made as they come into view, so a long list opens as fast
// as a short one. A progress report updates only its download's tile; a new state of
// shown downloads updates the tiles in place; anything else lays the list out again.
class DownloadsScreen final : public QWidget {
    Q_OBJECT
public:
    explicit DownloadsScreen(std::optional<QString> from = std::nullopt, QWidget *parent = nullptr);
    ~DownloadsScreen() override;

    DownloadsController *controller() const { return m_controller; }
    DownloadFilterBar *filterBar() const { return m_filters; }
    // The download's tile while it is in or near the view, else nullptr.
    DownloadTile *tile(const QString &id) const { return m_tiles.value(id); }
    // Replaces the desktop save dialog that exports ask for a path.
    void setSaveFilePort(std::unique_ptr<SaveFilePort> port);

private:
    void onChanged();
    void onProgressed(const DownloadItem &item);
    QString layoutKey() const;
    void rebuildList();
    void syncHeader();
    QWidget *buildStorageHeader();
    QWidget *buildLoading();
    DownloadTile *makeTile(const DownloadItem &item);
    LazyRowColumn *tileColumn(const QList<DownloadItem> &items);
    void toggleGroup(const QString &key);
    bool groupExpanded(const QString &key, bool byDefault) const;

    QCoro::Task<void> confirmDeleteItem(QString id);
    QCoro::Task<void> confirmDeleteGroup(QString key, QString title, bool album);
    QCoro::Task<void> confirmDeleteAll();
    QCoro::Task<void> confirm(QString title, QString message, QString action, std::function<QCoro::Task<void>()> run);
    QCoro::Task<void> showQueueSheet(QString id);
    QCoro::Task<void> exportDownload(QString id);
    void openDownload(const QString &id);

    DownloadsController *m_controller = nullptr;
    std::shared_ptr<SaveFilePort> m_savePort;
    QList<MediaItem> m_offline;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_loading = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_listHost = nullptr;
    QWidget *m_header = nullptr;
    GlassLabel *m_usedValue = nullptr;
    AppIconButton *m_pauseAll = nullptr;
    AppIconButton *m_resumeAll = nullptr;
    DownloadFilterBar *m_filters = nullptr;
    QPointer<QWidget> m_list;
    // The tiles that exist: those in or near the view.
    QHash<QString, DownloadTile *> m_tiles;
    // Every listed download's latest state, for tiles made later.
    QHash<QString, DownloadItem> m_latest;
    QSet<QString> m_toggledGroups;
    QString m_layoutKey;
};

}
