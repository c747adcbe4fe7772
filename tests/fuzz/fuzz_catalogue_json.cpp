// Feeds raw bytes through QJsonDocument into the catalogue list reader and the home and
// search answer readers. A reader may refuse its input with FormatException; anything
// else (a crash, a sanitizer report, another exception) is a finding.
#include "core/utils/AppException.h"
#include "features/explore/Rail.h"
#include "features/explore/SearchFacet.h"
#include "features/explore/SearchResultsPage.h"
#include "features/explore/SuggestItem.h"
#include "features/home/CatalogueItemMapper.h"
#include "features/home/HomeFeedResponse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QJsonObject object = document.object();
    readOrRefuse([&] {
        const QJsonValue list = document.isArray() ? QJsonValue(document.array()) : object.value(QLatin1StringView("items"));
        for (const zel::MediaItem &item : zel::mediaItemListFromJson(list))
            (void)item.toJson();
    });
    readOrRefuse([&] { (void)zel::homeFeedFromResponse(object).toJson(); });
    readOrRefuse([&] { (void)zel::SearchResultsPage::fromResponse(object, 1, 20); });
    readOrRefuse([&] {
        for (const zel::SearchFacet &facet : zel::SearchFacet::listFromResponse(object)) {
            (void)facet.tagOptions();
            (void)facet.rangeOptions();
        }
    });
    readOrRefuse([&] { (void)zel::SuggestItem::listFromResponse(object); });
    readOrRefuse([&] { (void)zel::Rail::listFromResponse(object); });
    return 0;
}
