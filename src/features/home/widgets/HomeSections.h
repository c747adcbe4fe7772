#pragma once

#include "core/models/MediaKind.h"
#include "core/navigation/ExploreResultsFilter.h"

#include <QString>

namespace zel {

struct AppLocalizations;

// The search "See All" opens for a home section: known sections open their tab, sort
// and country; any other one the tab of its first item's kind. No query, page 1, the
// tab counting as chosen.
ExploreResultsFilter seeAllFilterForSection(const QString &sectionId, MediaKind firstItemKind);

// The title of a known section in the active language; the server's title otherwise.
QString localizedHomeSectionTitle(const AppLocalizations &l10n, const QString &sectionId, const QString &serverTitle);

}
