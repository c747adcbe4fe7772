#pragma once

#include "core/navigation/OpenMediaItem.h"
#include "core/widgets/sheets/SheetOpeners.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace zel {

class DetailActionBar;
struct DetailMenuEntry;
class DetailControllerBase;
class FavoritesService;
class WatchlistService;
struct AppLocalizations;
enum class FavoriteMediaType;

// Back from a detail page: the previous history entry while there is one, else home.
void detailBack();

// Opens an in-app location (another title's page) as a new history entry.
void openDetailLocation(const QString &location);

// Every play of a detail page goes through the gated entry (profile, player choice,
// play gate).
void playDetailItems(QWidget *context, const QList<MediaItem> &items, const GatedPlayOptions &options = {});

// Starts a controller's first load; its failures become its error state.
void startDetailLoad(DetailControllerBase &controller);

// The device's likes (and follows) and My List, over the preferences.
std::unique_ptr<FavoritesService> makeDetailFavorites();
std::unique_ptr<WatchlistService> makeDetailWatchlist();

// The year in the language's digits; empty without one.
QString detailYear(const std::optional<int> &year, const AppLocalizations &l10n);
// The genre in the interface language, as lists show it; empty without one.
QString detailGenre(const std::optional<QString> &genre, const AppLocalizations &l10n);

// A like of a title (album, song, podcast) with its mirror to the service: local first,
// undone with a toast when the mirror refuses. `onState` hears the saved state.
void toggleDetailLike(QWidget *context, FavoritesService &favorites, FavoriteMediaType type, const QString &key,
                      bool next, const QString &contentType, std::function<void(bool)> onState);

// A My List change of a movie or series, mirrored like a like.
void toggleDetailWatchlist(QWidget *context, WatchlistService &watchlist, const MediaItem &title, bool next,
                           std::function<void(bool)> onState);

// "Add to playlist" for the item through the opener the app gave the page; nothing
// without one.
void openAddToPlaylist(QWidget *page, const MediaSheetOpener &open, const MediaItem &item);

// Plays the title's trailer ("Trailer: <title>") as a trailer; nothing without one.
void playDetailTrailer(QWidget *context, const MediaItem &title);

// The My List entry and "Share" of a video page's menu, after "Play trailer" when there is one.
QList<DetailMenuEntry> videoMenuEntries(QWidget *context, const MediaItem &title, const QString &sharePath,
                                        bool hasWatchlist, bool inWatchlist, std::function<void()> onToggleWatchlist);

// Whether the active profile likes `key` (the service's list when it is in use); the
// answer reaches `onLiked` only while the page is there.
void refreshDetailLike(QWidget *page, const QString &key, std::function<void(bool)> onLiked);

}
