// Feeds raw bytes through QJsonDocument into the detail body mappers, the artist facts
// reader and the artist catalogue page, then writes what they read as the stored
// bundles and reads that back. A mapper may refuse its input with FormatException;
// anything else (a crash, a sanitizer report, another exception) is a finding.
#include "core/models/details/AlbumBundle.h"
#include "core/models/details/ArtistBundle.h"
#include "core/models/details/PodcastBundle.h"
#include "core/models/details/SeriesBundle.h"
#include "core/utils/AppException.h"
#include "features/details/data/ArtistCatalogPage.h"
#include "features/details/data/ArtistFactsMapper.h"
#include "features/details/data/MediaMappers.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <cstdint>

namespace {

template<typename Read>
void readOrRefuse(Read &&read)
{
    try {
        read();
    } catch (const zel::FormatException &) {
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        return true;
    }();
    (void)quiet;

    const QJsonObject body =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size))).object();
    const QLatin1StringView songs("songs");
    readOrRefuse([&] {
        const zel::AlbumBundle album{zel::albumItemFromJson(body), zel::detailListFromJson(body, songs, zel::songItemFromJson),
                                     std::nullopt};
        (void)zel::AlbumBundle::fromJson(album.toJson());
    });
    readOrRefuse([&] {
        zel::ArtistBundle artist{zel::artistItemFromJson(body), std::nullopt, zel::detailListFromJson(body, songs, zel::songItemFromJson),
                                 zel::detailListFromJson(body, QLatin1StringView("albums"), zel::albumSummaryFromJson),
                                 zel::artistFactsFromJson(body)};
        (void)zel::ArtistBundle::fromJson(artist.toJson());
    });
    readOrRefuse([&] {
        const zel::SeriesBundle series{zel::seriesItemFromJson(body),
                                       zel::detailListFromJson(body, QLatin1StringView("seasons"), zel::seasonFromJson)};
        (void)zel::SeriesBundle::fromJson(series.toJson());
    });
    readOrRefuse([&] { (void)zel::movieItemFromJson(body).toJson(); });
    readOrRefuse([&] {
        const zel::MediaItem podcast = zel::podcastItemFromJson(body);
        const zel::PodcastBundle bundle{podcast, {}, zel::podcastEpisodeItemsFromJson(body, podcast)};
        (void)zel::PodcastBundle::fromJson(bundle.toJson());
    });
    readOrRefuse([&] { (void)zel::episodeFromJson(body).toJson(); });
    readOrRefuse([&] {
        const zel::ArtistCatalogPage page = zel::ArtistCatalogPage::fromJson(body);
        (void)page.pageCount();
        (void)page.allCount();
        (void)zel::pageArtistCatalog(page.items, page.page, page.pageSize, zel::ArtistCatalogSort::newest,
                                     zel::ArtistCatalogType::all);
    });
    return 0;
}
