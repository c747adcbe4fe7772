// Feeds raw bytes through QJsonDocument into the detail body mappers, the artist facts
// reader and the artist catalogue page, then writes what they read as the stored
// bundles and reads that back. A mapper may refuse its input with FormatException;
// anything else (a crash, a sanitizer report, another exception) is a finding.
#include "core/models/details/AlbumBundle.h"
#include "core/models/details/ArtistBundle.h"
#include "core/models/details/PodcastBundle.h"
#include "core/models/details/SeriesBundle.h"
#include "FuzzJsonInput.h"
#include "features/details/data/ArtistCatalogPage.h"
#include "features/details/data/ArtistFactsMapper.h"
#include "features/details/data/MediaMappers.h"

#include <QJsonDocument>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonObject body = zel::fuzz::jsonInput(data, size).object();
    const QLatin1StringView songs("songs");
    zel::fuzz::readOrRefuse([&] {
        const zel::AlbumBundle album{zel::albumItemFromJson(body), zel::detailListFromJson(body, songs, zel::songItemFromJson),
                                     std::nullopt};
        (void)zel::AlbumBundle::fromJson(album.toJson());
    });
    zel::fuzz::readOrRefuse([&] {
        zel::ArtistBundle artist{zel::artistItemFromJson(body), std::nullopt, zel::detailListFromJson(body, songs, zel::songItemFromJson),
                                 zel::detailListFromJson(body, QLatin1StringView("albums"), zel::albumSummaryFromJson),
                                 zel::artistFactsFromJson(body)};
        (void)zel::ArtistBundle::fromJson(artist.toJson());
    });
    zel::fuzz::readOrRefuse([&] {
        const zel::SeriesBundle series{zel::seriesItemFromJson(body),
                                       zel::detailListFromJson(body, QLatin1StringView("seasons"), zel::seasonFromJson)};
        (void)zel::SeriesBundle::fromJson(series.toJson());
    });
    zel::fuzz::readOrRefuse([&] { (void)zel::movieItemFromJson(body).toJson(); });
    zel::fuzz::readOrRefuse([&] {
        const zel::MediaItem podcast = zel::podcastItemFromJson(body);
        const zel::PodcastBundle bundle{podcast, {}, zel::podcastEpisodeItemsFromJson(body, podcast)};
        (void)zel::PodcastBundle::fromJson(bundle.toJson());
    });
    zel::fuzz::readOrRefuse([&] { (void)zel::episodeFromJson(body).toJson(); });
    zel::fuzz::readOrRefuse([&] {
        const zel::ArtistCatalogPage page = zel::ArtistCatalogPage::fromJson(body);
        (void)page.pageCount();
        (void)page.allCount();
        (void)zel::pageArtistCatalog(page.items, page.page, page.pageSize, zel::ArtistCatalogSort::newest,
                                     zel::ArtistCatalogType::all);
    });
    return 0;
}
