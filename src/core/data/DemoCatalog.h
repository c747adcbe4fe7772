#pragma once

#include "core/models/AlbumDetail.h"
#include "core/models/ArtistProfile.h"
#include "core/models/HomeFeed.h"
#include "core/models/MediaItem.h"
#include "core/models/SeriesDetail.h"

#include <QHash>
#include <QList>
#include <optional>

// The built-in sample catalogue: the content of the demo repositories that stand behind
// every remote one, the source of content-sync revalidation and the last fallback when
// an id must be resolved to an item. It answers in the app's language, as the service
// does: one copy per language, each built on first use, immutable, kept for the process.
namespace zel {

// The home feed: three slides, the history row, ten rails, featured and trending.
const HomeFeed &demoHomeFeed();

// Titles that appear in no rail: podcasts pc1–pc4 and artists ar1–ar6.
const QList<MediaItem> &demoCatalogOnlyItems();

// Generated filler for search and explore: twelve items of every kind but album.
const QList<MediaItem> &exploreFillerItems();

// The rails' items, featured and trending, filler, then the catalogue-only items;
// without albums; the first item of an id wins.
const QList<MediaItem> &allCatalogItems();

// The music graph: albums al1–al6, their track lists and the artist pages.
const QList<MediaItem> &demoAlbumItems();
const QHash<QString, AlbumDetail> &demoAlbumDetails();
const QHash<QString, ArtistProfile> &demoArtistProfiles();

// Every item of allCatalogItems and the albums, and the podcasts' episodes, by id.
const QHash<QString, MediaItem> &demoCatalogById();

// Every series of the catalogue and the history row, by series id: sr1 with two seasons
// of three episodes, the others with the seasons their cards state, one episode each.
const QHash<QString, SeriesDetail> &demoSeriesDetails();

// The episodes of a sample podcast, newest first: every podcast has at least its newest,
// which plays the podcast's own sample; none for any other id.
QList<MediaItem> samplePodcastEpisodes(const QString &podcastId);

// A phrase of the sample prose in the app's language.
QString samplePhrase(const char *english, const char *persian);

// The sample search: items whose title or subtitle contains the trimmed query, any
// letter case, optionally of one kind only; every item (of that kind) for an empty query.
QList<MediaItem> exploreItems(const QString &query, std::optional<MediaKind> kind = std::nullopt);

}
