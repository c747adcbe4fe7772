/*
 * Reads single fields from a server's JSON object and settles what a missing, null or mistyped
 * value means for each. The strict readers share one error, while the lenient ones build on
 * text(), so links and partial dates get their character references resolved before they are
 * parsed.
 */
#include "DetailFieldReaders.h"

#include "base/AppException.h"
#include "core/l10n/HtmlEntities.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace zel::detail_fields {
namespace {

[[noreturn]] void throwWrongType(QLatin1StringView key, QLatin1StringView wanted)
{
    throw FormatException(QStringLiteral("\"%1\" is not %2").arg(key, wanted));
}

}

std::optional<QString> rawString(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throwWrongType(key, QLatin1StringView("a string"));
    return value.toString();
}

std::optional<QString> text(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    // Only the raw string was checked for being empty, so the result may still be blank;
    // cleanText() handles that.
    return unescapeHtmlEntities(value.toString());
}

std::optional<QString> cleanText(const QJsonObject &json, QLatin1StringView key)
{
    std::optional<QString> value = text(json, key);
    if (!value)
        return std::nullopt;
    const QString trimmed = value->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

std::optional<int> integer(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    if (!value.isDouble())
        return std::nullopt;
    // Truncating first lets a fraction just above the largest int still fit, and turns -0.5 into
    // 0.
    const double number = std::trunc(value.toDouble());
    // Checked before the conversion: a double beyond int is undefined behaviour.
    if (!(number >= double(std::numeric_limits<int>::min()) && number <= double(std::numeric_limits<int>::max())))
        return std::nullopt;
    return int(number);
}

std::chrono::microseconds milliseconds(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    if (!value.isDouble())
        return {};
    // Milliseconds are multiplied by 1000 to become microseconds, so the bound is the largest
    // count divided by 1000.
    constexpr double limit = double(std::numeric_limits<std::chrono::microseconds::rep>::max() / 1000);
    const double number = std::trunc(value.toDouble());
    // Strictly below, since the limit may round up as a double, and that rounded value times 1000
    // would overflow.
    if (!(std::abs(number) < limit))
        return {};
    // The return type converts the unit: 1500 becomes 1500000 microseconds.
    return std::chrono::milliseconds(qint64(number));
}

std::optional<QUrl> link(const QJsonObject &json, QLatin1StringView key)
{
    const std::optional<QString> value = text(json, key);
    if (!value)
        return std::nullopt;
    const QUrl url(*value, QUrl::TolerantMode);
    return url.isValid() ? std::optional(url) : std::nullopt;
}

std::optional<QString> partialDate(const QJsonObject &json, QLatin1StringView key)
{
    // Month and day are optional but need two digits: "1970", "1970-05" and "1970-05-12" pass,
    // "1970-5" and "1970-13" do not.
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9]{4}(?:-(0[1-9]|1[0-2])(?:-(0[1-9]|[12][0-9]|3[01]))?)?$"));
    std::optional<QString> value = cleanText(json, key);
    if (!value || !pattern.match(*value).hasMatch())
        return std::nullopt;
    return value;
}

std::optional<bool> premiumFlag(const QJsonObject &json)
{
    const QLatin1StringView key("is_premium");
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isBool())
        throwWrongType(key, QLatin1StringView("a boolean"));
    return value.toBool();
}

QJsonArray list(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throwWrongType(key, QLatin1StringView("a list"));
    return value.toArray();
}

}
