/*
 * Reads an artist's facts out of the service's JSON body, one field or list at a time. Each helper
 * filters its own part and drops what it cannot use, so one bad value costs only itself and the
 * remaining facts are still filled. Lists keep the order in which the service sent them, less
 * duplicates.
 */
#include "ArtistFactsMapper.h"

#include "DetailText.h"
#include "core/l10n/HtmlEntities.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

namespace zel {
namespace {

constexpr qsizetype kMaxArtistGenres = 8;

// A string element as clean text: references resolved, trimmed; empty is nothing.
std::optional<QString> cleanElement(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    // References are resolved before trimming, so whitespace written as a reference is trimmed
    // too.
    const QString cleaned = unescapeHtmlEntities(value.toString()).trimmed();
    return cleaned.isEmpty() ? std::nullopt : std::optional(cleaned);
}

QMap<QString, QString> externalIdsOf(const QJsonObject &json)
{
    QMap<QString, QString> ids;
    const QJsonObject source = json.value(QLatin1StringView("external_ids")).toObject();
    // Only ids under these names are taken; others in the object are ignored.
    for (const char *name : {"musicbrainz", "wikidata", "deezer", "discogs"}) {
        const QLatin1StringView key(name);
        if (const auto value = cleanDetailText(source, key))
            ids.insert(key, *value);
    }
    return ids;
}

QList<ArtistLink> linksOf(const QJsonObject &json)
{
    QList<ArtistLink> links;
    QSet<QString> seen;
    for (const QJsonValue &element : json.value(QLatin1StringView("links")).toArray()) {
        const QJsonObject object = element.toObject();
        const auto link = ArtistLink::tryParse(object.value(QLatin1StringView("type")), object.value(QLatin1StringView("url")));
        // Links are told apart by address alone: when two share one, the first stays even if their
        // types differ.
        if (link && !seen.contains(link->url())) {
            seen.insert(link->url());
            links << *link;
        }
    }
    return links;
}

QStringList aliasesOf(const QJsonObject &json)
{
    // With no name this is empty, which no alias can equal, since cleanElement() never returns an
    // empty text.
    const QString name = cleanDetailText(json, QLatin1StringView("name")).value_or(QString());
    QStringList aliases;
    for (const QJsonValue &element : json.value(QLatin1StringView("aliases")).toArray()) {
        const std::optional<QString> alias = cleanElement(element);
        // An alias equal to the artist's own name adds nothing and is skipped. Both comparisons
        // are case-sensitive, so spellings that differ in case are kept.
        if (alias && *alias != name && !aliases.contains(*alias))
            aliases << *alias;
    }
    return aliases;
}

QStringList genresOf(const QJsonObject &json)
{
    QStringList genres;
    QSet<QString> seen;
    for (const QJsonValue &element : json.value(QLatin1StringView("genres")).toArray()) {
        // The limit applies to genres kept, not elements read, so duplicates and unusable elements
        // do not use up places.
        if (genres.size() == kMaxArtistGenres)
            break;
        const std::optional<QString> genre = cleanElement(element);
        // Compared in lower case but stored as sent: "Rock" followed by "rock" leaves "Rock".
        if (genre && !seen.contains(genre->toLower())) {
            seen.insert(genre->toLower());
            genres << *genre;
        }
    }
    return genres;
}

std::optional<QString> countryOf(const QJsonObject &json)
{
    static const QRegularExpression twoLetters(QStringLiteral("^[A-Z]{2}$"));
    const std::optional<QString> country = cleanDetailText(json, QLatin1StringView("country"));
    if (!country)
        return std::nullopt;
    // Upper-cased before the check, so "fr" is accepted as "FR", while "FRA" gives no country.
    const QString upper = country->toUpper();
    return twoLetters.match(upper).hasMatch() ? std::optional(upper) : std::nullopt;
}

}

ArtistFacts artistFactsFromJson(const QJsonObject &json)
{
    ArtistFacts facts;
    facts.externalIds = externalIdsOf(json);
    facts.links = linksOf(json);
    facts.aliases = aliasesOf(json);
    facts.country = countryOf(json);
    facts.realName = cleanDetailText(json, QLatin1StringView("real_name"));
    const QJsonValue kind = json.value(QLatin1StringView("type"));
    // The words must match exactly; any other value leaves the kind unset, and formatArtistSpan()
    // then infers it from the dates.
    if (kind == QJsonValue(QStringLiteral("person")))
        facts.kind = ArtistKind::person;
    else if (kind == QJsonValue(QStringLiteral("group")))
        facts.kind = ArtistKind::group;
    facts.born = detailPartialDate(json, QLatin1StringView("born"));
    facts.died = detailPartialDate(json, QLatin1StringView("died"));
    facts.formed = detailPartialDate(json, QLatin1StringView("formed"));
    facts.disbanded = detailPartialDate(json, QLatin1StringView("disbanded"));
    facts.placeOfBirth = cleanDetailText(json, QLatin1StringView("place_of_birth"));
    // Only the JSON value true counts; a missing key, 1 or "true" reads as false.
    facts.bioGenerated = json.value(QLatin1StringView("bio_generated")) == QJsonValue(true);
    facts.genres = genresOf(json);
    facts.bioEn = cleanDetailText(json, QLatin1StringView("bio_en"));
    return facts;
}

}
