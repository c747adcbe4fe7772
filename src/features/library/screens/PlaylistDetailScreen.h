#pragma once

#include "core/models/MediaItem.h"
#include "features/auth/data/Profile.h"
#include "features/library/data/Playlist.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace zel {

class AppButton;
class PageTitle;

struct PlaylistDetailScreenTokens {
    static constexpr int wideFrom = 600;
    static constexpr int heroTop = 8;
    static constexpr int listTop = 24;
    static constexpr int bottomClearance = 96 + 24;
    static constexpr int wideArtwork = 220;
    static constexpr qreal artworkRadius = 12;
    static constexpr int wideGap = 24;
    static constexpr int wideTitleGap = 6;
    static constexpr int wideButtonsGap = 20;
    static constexpr qreal narrowArtworkFraction = 0.62;
    static constexpr int narrowArtworkMin = 160;
    static constexpr int narrowArtworkMax = 260;
    static constexpr int narrowGap = 16;
    static constexpr int narrowTitleGap = 4;
    static constexpr qreal titleSize = 28;
    static constexpr qreal subtitleSize = 14;
    static constexpr qreal subtitleAlpha = 0.6;
    static constexpr int buttonGap = 12;
    static constexpr int buttonWidth = 160;
    static constexpr qreal spinnerRadius = 16;
};

// The page of one playlist ("/library/playlist/<id>"): a local playlist of the active
// profile, else one the service alone keeps. Its artwork, name and length, Play and
// Shuffle over the songs and episodes it holds, and its items with their options.
// What the profile may not see is left out of the list, the count and the length.
// Removing an item of a service playlist hides it at once and for the page's life,
// whatever the service answers.
class PlaylistDetailScreen final : public QWidget {
    Q_OBJECT
public:
    explicit PlaylistDetailScreen(QString playlistId, QWidget *parent = nullptr);

    // The playlist as shown now, if any.
    std::optional<Playlist> playlist() const;
    // The items shown and those Play and Shuffle play.
    QList<MediaItem> items() const;
    QList<MediaItem> tracks() const;
    bool isWide() const { return m_wide; }
    bool serverLookupRunning() const { return m_serverLookup && !m_serverDone; }

    QCoro::Task<void> showTrackOptions(MediaItem item);
    QCoro::Task<void> confirmRemove(MediaItem item);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> lookUp();
    void rebuild();
    QWidget *buildPage(const Playlist &playlist);
    QWidget *buildHero(const Playlist &playlist, const QList<MediaItem> &shown);
    QWidget *buildTracks(const QList<MediaItem> &shown, const Playlist &playlist);
    QWidget *buildNotFound();
    // The toolbar of the page: Back (described with the page's name) and the actions.
    QWidget *buildToolbar(const QString &pageName, QList<QWidget *> actions);
    void play(bool shuffle);
    int sidePadding() const;

    QString m_id;
    PageTitle *m_pageTitle = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_page;
    bool m_profileKnown = false;
    std::optional<Profile> m_profile;
    bool m_serverLookup = false;
    bool m_serverDone = false;
    std::optional<Playlist> m_serverPlaylist;
    QSet<QString> m_removed;
    bool m_wide = false;
};

}
