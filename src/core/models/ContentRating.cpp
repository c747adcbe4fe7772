/*
 * Reads and writes a content rating and hashes it. The advisory list takes its own path: each
 * element is turned into text on reading, so writing it back gives a list of strings whatever
 * types came in. The other fields go through the shared JSON helpers.
 */
#include "ContentRating.h"

#include "JsonFields.h"
#include "ValueHash.h"

#include <QJsonDocument>
#include <QLocale>

namespace zel {
namespace {

constexpr QLatin1StringView kIsForKids("is_for_kids");
constexpr QLatin1StringView kIsAdultOnly("is_adult_only");
constexpr QLatin1StringView kAgeRating("age_rating");
constexpr QLatin1StringView kRatingLabel("rating_label");
constexpr QLatin1StringView kContentAdvisory("content_advisory");

// Advisories of any JSON type are kept, each in its text form (12 gives "12"), so an
// odd element never costs the whole rating.
QString elementText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // toInteger(0) gives 0 both for a real zero and for a number that is not whole, so the
        // number itself has to tell them apart. 12 gives "12" and 0 gives "0", while 12.5 comes
        // back as 0 with a non-zero number and goes on to the line below, which gives "12.5".
        const qint64 whole = value.toInteger(0);
        if (whole != 0 || number == 0.0)
            return QString::number(whole);
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // Null elements end here as the text "null" and are not dropped, so the list keeps its length
    // and order.
    return QStringLiteral("null");
}

// An empty list gives a present but empty result, distinct from the nothing given for a missing
// key or another type.
std::optional<QStringList> advisoryTexts(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue element : value.toArray())
        texts.append(elementText(element));
    return texts;
}

}

ContentRating ContentRating::fromJson(const QJsonObject &json)
{
    return ContentRating{json::boolOr(json, kIsForKids, false), json::boolOr(json, kIsAdultOnly, false),
                         json::optionalInt(json, kAgeRating), json::optionalString(json, kRatingLabel),
                         advisoryTexts(json.value(kContentAdvisory))};
}

QJsonObject ContentRating::toJson() const
{
    QJsonObject json;
    json.insert(kIsForKids, m_isForKids);
    json.insert(kIsAdultOnly, m_isAdultOnly);
    json::insertIfPresent(json, kAgeRating, m_ageRating);
    json::insertIfPresent(json, kRatingLabel, m_ratingLabel);
    // Tests presence and not emptiness: an empty list is written as [], an absent one leaves the
    // key out.
    if (m_contentAdvisory)
        json.insert(kContentAdvisory, QJsonArray::fromStringList(*m_contentAdvisory));
    return json;
}

size_t qHash(const ContentRating &rating, size_t seed)
{
    return ValueHash(seed)
        .add(rating.isForKids(), rating.isAdultOnly(), rating.ageRating(), rating.ratingLabel(),
             rating.contentAdvisory())
        .result();
}

}
