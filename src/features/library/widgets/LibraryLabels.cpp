/*
 * Turns media kinds and sort orders into texts of the localisation table the caller passes in;
 * nothing is cached, so the language is that of the table.
 */
#include "LibraryLabels.h"

#include "l10n/AppLocalizations.h"

namespace zel {

QString libraryKindPluralLabel(const AppLocalizations &l10n, MediaKind kind)
{
    switch (kind) {
    case MediaKind::song:
        return l10n.libraryKindSongs;
    case MediaKind::album:
        return l10n.libraryKindAlbums;
    case MediaKind::movie:
        return l10n.libraryKindMovies;
    case MediaKind::series:
        return l10n.libraryKindSeries;
    case MediaKind::podcast:
        return l10n.libraryKindPodcasts;
    case MediaKind::artist:
        return l10n.libraryKindArtists;
    }
    // Reached only by a value without a case above, which yields a null string instead of
    // undefined behaviour.
    return QString();
}

QString libraryKindLabel(const AppLocalizations &l10n, MediaKind kind)
{
    switch (kind) {
    case MediaKind::song:
        return l10n.libraryItemKindSong;
    case MediaKind::album:
        return l10n.libraryItemKindAlbum;
    case MediaKind::movie:
        return l10n.libraryItemKindMovie;
    case MediaKind::series:
        return l10n.libraryItemKindSeries;
    case MediaKind::podcast:
        return l10n.libraryItemKindPodcast;
    case MediaKind::artist:
        return l10n.libraryItemKindArtist;
    }
    return QString();
}

QString librarySortLabel(const AppLocalizations &l10n, LibrarySort sort)
{
    // Any order other than title gets the recent label, so a new LibrarySort value needs its own
    // branch here.
    return sort == LibrarySort::title ? QString(l10n.librarySortTitle) : QString(l10n.librarySortRecent);
}

}
