#pragma once

#include "core/models/MediaKind.h"
#include "features/library/data/LibraryViewOptions.h"

#include <QString>

namespace zel {

struct AppLocalizations;

// "Songs", "Albums", ... as a filter chip or a section title names a kind.
QString libraryKindPluralLabel(const AppLocalizations &l10n, MediaKind kind);
// "Song", "Album", ... as a card of My List names its kind.
QString libraryKindLabel(const AppLocalizations &l10n, MediaKind kind);
// "Recently Added" or "Title".
QString librarySortLabel(const AppLocalizations &l10n, LibrarySort sort);

}
