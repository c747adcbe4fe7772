// Feeds raw bytes through QJsonDocument into the catalogue list reader and the home and
// search answer readers. A reader may refuse its input with FormatException; anything
// else (a crash, a sanitizer report, another exception) is a finding.
#include "features/explore/data/Rail.h"
#include "features/explore/data/SearchFacet.h"
#include "features/explore/data/SearchResultsPage.h"
#include "features/explore/data/SuggestItem.h"
#include "features/home/data/CatalogueItemMapper.h"
#include "features/home/data/HomeFeedResponse.h"
#include "FuzzJsonInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document = zel::fuzz::jsonInput(data, size);
    const QJsonObject object = document.object();
    zel::fuzz::readOrRefuse([&] {
        const QJsonValue list = document.isArray() ? QJsonValue(document.array()) : object.value(QLatin1StringView("items"));
        for (const zel::MediaItem &item : zel::mediaItemListFromJson(list))
            (void)item.toJson();
    });
    zel::fuzz::readOrRefuse([&] { (void)zel::homeFeedFromResponse(object).toJson(); });
    zel::fuzz::readOrRefuse([&] { (void)zel::SearchResultsPage::fromResponse(object, 1, 20); });
    zel::fuzz::readOrRefuse([&] {
        for (const zel::SearchFacet &facet : zel::SearchFacet::listFromResponse(object)) {
            (void)facet.tagOptions();
            (void)facet.rangeOptions();
        }
    });
    zel::fuzz::readOrRefuse([&] { (void)zel::SuggestItem::listFromResponse(object); });
    zel::fuzz::readOrRefuse([&] { (void)zel::Rail::listFromResponse(object); });
    return 0;
}
