#pragma once

#include "core/models/HistoryEntry.h"
#include "core/models/MediaItem.h"
#include "features/library/data/Playlist.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QWidget>
#include <optional>

class QScrollArea;

namespace zel {

class AsyncView;
class LibraryCategoryList;

struct LibraryHubScreenTokens {
    static constexpr int categoriesTop = 16;
    static constexpr int sectionGap = 28;
    static constexpr int gapAfterHeader = 12;
    static constexpr int bottomClearance = 96 + 24;
    static constexpr QSize shimmerTitle{160, 12};
    static constexpr qreal shimmerTitleRadius = 6;
    static constexpr int shimmerCards = 2;
    static constexpr int shimmerCardGap = 16;
};

// What the hub shows, loaded as one unit for the active profile.
struct LibraryHubData {
    QList<HistoryEntry> continueWatching;
    QList<MediaItem> watchlist;
    QList<Playlist> remoteOnlyPlaylists;
};

// The library tab ("/library"): the categories with the playlists count, shown at once,
// then the titles to continue and My List, or an empty state that says what to do (sign
// in, or go and find something); offline, that part says it needs the service. F5 loads
// again; a failure then shows an empty hub rather than an error. The local playlists
// are followed as they change.
class LibraryHubScreen final : public QWidget {
    Q_OBJECT
public:
    explicit LibraryHubScreen(QWidget *parent = nullptr);

    AsyncView *body() const { return m_view; }
    // Loads again, with errors shown (retry) or as an empty hub (refresh).
    void reload(bool showErrors);

    static QCoro::Task<LibraryHubData> load();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void watchLoad(QCoro::Task<LibraryHubData> task);
    QWidget *buildContent(const LibraryHubData &data);
    QWidget *buildContinueRail(const QList<HistoryEntry> &entries, qreal screenWidth);
    QWidget *buildEmptyState();
    QWidget *buildShimmer() const;
    int sidePadding() const;
    // The local playlists and, once loaded, the server's own.
    int playlistCount() const;
    QHash<QString, int> categoryCounts() const;

    QScrollArea *m_scroll = nullptr;
    LibraryCategoryList *m_categories = nullptr;
    AsyncView *m_view = nullptr;
    std::optional<LibraryHubData> m_data;
};

}
