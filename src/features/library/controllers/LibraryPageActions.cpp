/*
 * Carries out the taps of the library pages: resuming an item, opening a row and creating a
 * playlist. Rows are told apart by itemCount, which sends playlists to their own location and
 * everything else to the media item opener.
 */
#include "LibraryPageActions.h"

#include "base/NumberRange.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/library/LibraryEntry.h"
#include "core/models/MediaItem.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/network/PathSegment.h"
#include "features/library/data/PlaylistService.h"
#include "features/library/widgets/PlaylistNameSheet.h"
#include "l10n/AppLocalizations.h"

#include <QPointer>
#include <cmath>

namespace zel {

void resumeLibraryItem(QWidget *context, const MediaItem &item, double progress)
{
    GatedPlayOptions options;
    options.advisories = item.advisories();
    // Without a source or with a zero length there is nothing to take a fraction of, so startAt
    // keeps its default.
    if (item.source() && item.source()->duration().count() > 0) {
        const double seconds = std::chrono::duration<double>(item.source()->duration()).count();
        // A 5400 second film left at 0.25 resumes at 1350 seconds; llround gives the nearest whole
        // second.
        options.startAt = std::chrono::seconds(std::llround(clampedFraction(progress) * seconds));
    }
    playThroughGatedEntry(context, {item}, options);
}

QString playlistLocation(const QString &playlistId)
{
    return QStringLiteral("/library/playlist/") + pathSegment(playlistId);
}

void openLibraryEntry(QWidget *context, const LibraryEntry &entry)
{
    if (entry.itemCount) {
        goOrReplace(playlistLocation(entry.id));
        return;
    }
    MediaItem::Fields fields;
    // The item is opened under routeId rather than the row's own id, since the two can differ, as
    // for an episode that leads to its series.
    fields.id = entry.routeId;
    fields.title = entry.title;
    fields.subtitle = entry.subtitle;
    fields.kind = entry.kind;
    fields.artSeed = entry.artSeed;
    fields.artworkUrl = entry.artworkUrl;
    openMediaItem(context, MediaItem(fields));
}

QCoro::Task<void> createPlaylistFlow(QWidget *context)
{
    auto asking = PlaylistNameSheet::show(context, appLocalizations().libraryNewPlaylist);
    const std::optional<QString> name = co_await std::move(asking);
    if (name)
        demoPlaylistService().create(*name);
}

}
