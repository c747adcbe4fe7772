#pragma once

#include "core/models/MediaKind.h"
#include "Rail.h"
#include "SearchFacet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// What the built-in search and explore repositories know of the sample catalogue: the
// vocabulary they share and the lists they derive from allCatalogItems().
namespace zel::built_in_explore {

// The simulated latency of every built-in answer, waited on the app clock.
inline constexpr std::chrono::milliseconds kLatency{250};

// The item kind a results tab lists; nothing for "you" and unknown tabs.
std::optional<MediaKind> kindOfTab(const QString &tab);
// The sorts a tab offers: all of them, or only "relevance" for artists, podcasts and you.
QStringList sortsForTab(const QString &tab);

// Trimmed, lower-case, every run of characters outside a-z and 0-9 as one "-", no "-"
// at either end.
QString slugOf(const QString &name);

// The genres of the catalogue by number of items (most first, ties by name).
QList<GenreCategory> genreCategories();
// The distinct genre names in the order the catalogue first shows them.
QStringList genreNamesInOrder();

// The "You" source of an item, from the stable hash of its id: "recent", "saved",
// "played" or "recommended".
QString youBucketOf(const QString &itemId);

// The six moods with their counts, as tag options.
QList<SearchFacetTagOption> moodOptions();

}
