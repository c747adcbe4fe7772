/*
 * Holds what the detail pages share: going back, gated playback, starting a load, likes, My List,
 * the trailer and the video menu. Plays, trailers included, pass through playDetailItems, which
 * ignores an empty list. Asynchronous work is started through startReportingFailure with a short
 * label, so callers get control back without awaiting it and hear results through callbacks. The
 * like and My List toggles both fill in a LibraryToggle and leave the steps to applyLibraryToggle.
 */
#include "DetailPageSupport.h"

#include "core/analytics/AnalyticsEvents.h"
#include "core/data/ActiveProfile.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/ContentLabels.h"
#include "core/l10n/NumberFormatting.h"
#include "core/library/FavoritesService.h"
#include "core/library/LikesLoader.h"
#include "core/library/RemoteFavoritesService.h"
#include "core/library/RemoteWatchlistService.h"
#include "core/library/WatchlistLoader.h"
#include "core/library/WatchlistService.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/utils/UncaughtErrors.h"
#include "features/details/controllers/DetailControllerBase.h"
#include "features/details/controllers/PrefsBackedService.h"
#include "features/details/data/DetailRepository.h"
#include "features/details/widgets/DetailActionBar.h"
#include "features/details/widgets/DetailShare.h"
#include "features/details/widgets/LibraryToggle.h"
#include "l10n/AppLocalizations.h"
#include "platform/router/Router.h"

#include <QWidget>

namespace zel {

// A page opened directly has no entry to return to, so the fallback leads to the root location.
void detailBack()
{
    HistoryService &history = appHistory();
    if (history.canGoBack())
        history.back();
    else
        appBack(QStringLiteral("/"), history);
}

void openDetailLocation(const QString &location) { goOrReplace(location); }

// The check lets callers pass on whatever list they have loaded, even an empty one.
void playDetailItems(QWidget *context, const QList<MediaItem> &items, const GatedPlayOptions &options)
{
    if (!items.isEmpty())
        playThroughGatedEntry(context, items, options);
}

void startDetailLoad(DetailControllerBase &controller)
{
    startReportingFailure(controller.load(), QStringLiteral("detail load"));
}

// The factory runs with the preferences store it is given. Callers test the returned pointer
// before use and leave out the save action when it is null.
std::unique_ptr<FavoritesService> makeDetailFavorites()
{
    return initPrefsBackedService([](KeyValueStore &store) { return std::make_unique<FavoritesService>(store); });
}

std::unique_ptr<WatchlistService> makeDetailWatchlist()
{
    return initPrefsBackedService([](KeyValueStore &store) { return std::make_unique<WatchlistService>(store); });
}

// QString::number adds no group separator, so 2024 stays "2024" and only its digits are then
// localized.
QString detailYear(const std::optional<int> &year, const AppLocalizations &l10n)
{
    return year ? localizeDigits(QString::number(*year), l10n) : QString();
}

QString detailGenre(const std::optional<QString> &genre, const AppLocalizations &l10n)
{
    return genre ? localizedGenre(*genre, l10n) : QString();
}

// `next` is the wanted state, not a request to flip: a caller showing an unliked title passes
// true.
void toggleDetailLike(QWidget *context, FavoritesService &favorites, FavoriteMediaType type, const QString &key,
                      bool next, const QString &contentType, std::function<void(bool)> onState)
{
    // The mirror closure owns copies of the type and key, because it can run after this function
    // has returned and the caller's key is gone. serviceKeepsList is true just when a favourites
    // repository is in use.
    LibraryToggle toggle{.list = &favorites,
                         .profileId = activeProfileId().value(),
                         .id = key,
                         .next = next,
                         .mirror = [type, key](bool added) { return syncFavoriteToggleRemote(type, key, added); },
                         .onState = std::move(onState),
                         .contentType = contentType,
                         .analyticsList = LibraryList::favorites,
                         .serviceKeepsList = appFavoritesRepository() != nullptr,
                         .signInReason = appLocalizations().detailSignInToLike};
    startReportingFailure(applyLibraryToggle(context, std::move(toggle)), QStringLiteral("like"));
}

void toggleDetailWatchlist(QWidget *context, WatchlistService &watchlist, const MediaItem &title, bool next,
                           std::function<void(bool)> onState)
{
    // Copied out so that the mirror closure does not depend on `title`, which is only a reference
    // to the caller's item.
    const QString id = title.id();
    const MediaKind kind = title.kind();
    LibraryToggle toggle{.list = &watchlist,
                         .profileId = activeProfileId().value(),
                         .id = id,
                         .next = next,
                         .mirror = [id, kind](bool added) {
                             // Adding needs the kind as well as the id; removing needs only the
                             // id.
                             return added ? syncWatchlistAddRemote(id, kind) : syncWatchlistRemoveRemote(id);
                         },
                         .onState = std::move(onState),
                         .contentType = mediaKindName(kind),
                         .analyticsList = LibraryList::watchlist,
                         .serviceKeepsList = appWatchlistRepository() != nullptr,
                         .signInReason = appLocalizations().detailSignInToAddToMyList};
    startReportingFailure(applyLibraryToggle(context, std::move(toggle)), QStringLiteral("my list"));
}

void openAddToPlaylist(QWidget *page, const MediaSheetOpener &open, const MediaItem &item)
{
    if (open)
        startReportingFailure(open(page, item), QStringLiteral("add to playlist"));
}

void playDetailTrailer(QWidget *context, const MediaItem &title)
{
    if (!title.trailerSource())
        return;
    // The trailer is played as an item of its own, with a localized title made from the title's
    // name, and marked as a trailer in the options.
    const MediaItem trailer =
        DetailRepository::trailerItemFor(title, appLocalizations().detailTrailerTitle(title.title()));
    playDetailItems(context, {trailer}, {.isTrailer = true});
}

// The entries are a snapshot: inWatchlist picks the icon and label once, so after a My List change
// the menu has to be built again to offer the opposite action.
QList<DetailMenuEntry> videoMenuEntries(QWidget *context, const MediaItem &title, const QString &sharePath,
                                        bool hasWatchlist, bool inWatchlist, std::function<void()> onToggleWatchlist)
{
    const AppLocalizations &l10n = appLocalizations();
    // Menu actions run later, when the user picks them, so they hold the page weakly and not as a
    // raw pointer.
    QPointer<QWidget> page(context);
    QList<DetailMenuEntry> entries;
    if (title.trailerSource())
        entries << DetailMenuEntry{GlassGlyph::movie, l10n.detailPlayTrailer, [page, title] { playDetailTrailer(page, title); },
                                   true};
    if (hasWatchlist)
        entries << DetailMenuEntry{inWatchlist ? GlassGlyph::check : GlassGlyph::add,
                                   inWatchlist ? l10n.detailRemoveFromMyList : l10n.detailAddToMyList,
                                   std::move(onToggleWatchlist), true};
    entries << DetailMenuEntry{GlassGlyph::forward, l10n.detailShare, [page, sharePath] { shareDetailLink(page, sharePath); }};
    return entries;
}

// Has two ways of answering: an empty key gets false before the function returns, any other key
// gets its answer once the liked ids are loaded. Callers must be ready for both.
void refreshDetailLike(QWidget *page, const QString &key, std::function<void(bool)> onLiked)
{
    if (key.isEmpty()) {
        onLiked(false);
        return;
    }
    QPointer<QWidget> target(page);
    // The lambda captures nothing on purpose. A coroutine's parameters are copied into its frame,
    // but captures stay in the lambda object, which is destroyed when this function returns,
    // possibly while the load is still suspended.
    auto refresh = [](QPointer<QWidget> target, QString key, std::function<void(bool)> onLiked) -> QCoro::Task<void> {
        auto load = loadLikedMediaIds(activeProfileId().value());
        const QStringList ids = co_await std::move(load);
        // The page may have been closed during the wait, so it is tested after the co_await and
        // not before.
        if (target)
            onLiked(ids.contains(key));
    };
    startReportingFailure(refresh(target, key, std::move(onLiked)), QStringLiteral("like refresh"));
}

}
