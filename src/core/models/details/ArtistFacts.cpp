/*
 * Writes artist facts as sparse JSON and reads them back without failing on odd values. Both
 * directions walk the same table of text fields, so a text field added there is written and read
 * alike. The hash is taken from the written JSON, so a field that toJson leaves out does not reach
 * the hash.
 */
#include "ArtistFacts.h"

#include <QJsonArray>
#include <array>

namespace zel {
namespace {

const QLatin1StringView kExternalIds("externalIds");
const QLatin1StringView kLinks("links");
const QLatin1StringView kAliases("aliases");
const QLatin1StringView kCountry("country");
const QLatin1StringView kRealName("realName");
const QLatin1StringView kKind("kind");
const QLatin1StringView kBorn("born");
const QLatin1StringView kDied("died");
const QLatin1StringView kFormed("formed");
const QLatin1StringView kDisbanded("disbanded");
const QLatin1StringView kPlaceOfBirth("placeOfBirth");
const QLatin1StringView kBioGenerated("bioGenerated");
const QLatin1StringView kGenres("genres");
const QLatin1StringView kBioEn("bioEn");

// The text fields, with their keys, in the order they are written.
template<typename Facts>
auto textFields(Facts &facts)
{
    // Holds pointers into the given facts, which must outlive the array. From a const object they
    // point to const fields for writing, from a mutable one to fields that can be filled in.
    return std::array{
        std::pair{kCountry, &facts.country},       std::pair{kRealName, &facts.realName},
        std::pair{kBorn, &facts.born},             std::pair{kDied, &facts.died},
        std::pair{kFormed, &facts.formed},         std::pair{kDisbanded, &facts.disbanded},
        std::pair{kPlaceOfBirth, &facts.placeOfBirth}, std::pair{kBioEn, &facts.bioEn},
    };
}

QStringList nonEmptyStrings(const QJsonValue &value)
{
    QStringList out;
    // A value that is not an array converts to an empty one, so the loop does not run and the list
    // stays empty.
    for (const QJsonValue &element : value.toArray()) {
        if (element.isString() && !element.toString().isEmpty())
            out << element.toString();
    }
    return out;
}

}

QJsonObject ArtistFacts::toJson() const
{
    QJsonObject json;
    if (!externalIds.isEmpty()) {
        QJsonObject ids;
        for (auto it = externalIds.cbegin(); it != externalIds.cend(); ++it)
            ids.insert(it.key(), it.value());
        json.insert(kExternalIds, ids);
    }
    if (!links.isEmpty()) {
        QJsonArray array;
        for (const ArtistLink &link : links)
            array.append(link.toJson());
        json.insert(kLinks, array);
    }
    if (!aliases.isEmpty())
        json.insert(kAliases, QJsonArray::fromStringList(aliases));
    // Here field points to an optional: the first star reaches the optional, the second its text.
    for (const auto &[key, field] : textFields(*this)) {
        if (*field)
            json.insert(key, **field);
    }
    if (kind)
        json.insert(kKind, *kind == ArtistKind::person ? QStringLiteral("person") : QStringLiteral("group"));
    // False is the default and is left out, so a missing key reads back as false.
    if (bioGenerated)
        json.insert(kBioGenerated, true);
    if (!genres.isEmpty())
        json.insert(kGenres, QJsonArray::fromStringList(genres));
    return json;
}

ArtistFacts ArtistFacts::fromJson(const QJsonObject &json)
{
    ArtistFacts facts;
    const QJsonObject ids = json.value(kExternalIds).toObject();
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        // An id that is not text is dropped alone and the others are kept.
        if (it.value().isString())
            facts.externalIds.insert(it.key(), it.value().toString());
    }
    for (const QJsonValue &element : json.value(kLinks).toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject link = element.toObject();
        // A link whose address is refused is skipped, and the order of the remaining ones is kept.
        if (auto parsed = ArtistLink::tryParse(link.value(QLatin1StringView("type")), link.value(QLatin1StringView("url"))))
            facts.links.append(*parsed);
    }
    facts.aliases = nonEmptyStrings(json.value(kAliases));
    for (const auto &[key, field] : textFields(facts)) {
        const QJsonValue value = json.value(key);
        // Empty text counts as unknown and leaves the field unset.
        if (value.isString() && !value.toString().isEmpty())
            *field = value.toString();
    }
    const QJsonValue kindValue = json.value(kKind);
    // The match is exact: "Person" or any other text leaves the kind unset.
    if (kindValue == QJsonValue(QStringLiteral("person")))
        facts.kind = ArtistKind::person;
    else if (kindValue == QJsonValue(QStringLiteral("group")))
        facts.kind = ArtistKind::group;
    // Only the JSON value true counts; the text "true" or the number 1 gives false.
    facts.bioGenerated = json.value(kBioGenerated) == QJsonValue(true);
    facts.genres = nonEmptyStrings(json.value(kGenres));
    return facts;
}

// Equal facts write equal JSON, and the JSON object compares its keys order-free.
size_t qHash(const ArtistFacts &facts, size_t seed) { return qHash(facts.toJson(), seed); }

}
