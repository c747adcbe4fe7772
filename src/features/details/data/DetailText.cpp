/*
 * Reads text keys of a JSON object in layers: the plain reader resolves character references, the
 * trimming reader and the link reader build on it, and the partial date builds on the trimmed
 * text. An absent value therefore passes up through each layer as absent.
 */
#include "DetailText.h"

#include "core/l10n/HtmlEntities.h"
#include "core/models/JsonFields.h"

#include <QRegularExpression>

namespace zel {

std::optional<QString> detailText(const QJsonObject &json, QLatin1StringView key)
{
    const std::optional<QString> value = json::lenientText(json, key);
    if (!value)
        return std::nullopt;
    return unescapeHtmlEntities(*value);
}

std::optional<QString> cleanDetailText(const QJsonObject &json, QLatin1StringView key)
{
    std::optional<QString> value = detailText(json, key);
    if (!value)
        return std::nullopt;
    const QString trimmed = value->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

std::optional<QUrl> detailLink(const QJsonObject &json, QLatin1StringView key)
{
    const std::optional<QString> value = detailText(json, key);
    if (!value)
        return std::nullopt;
    const QUrl url(*value, QUrl::TolerantMode);
    return url.isValid() ? std::optional(url) : std::nullopt;
}

std::optional<QString> detailPartialDate(const QJsonObject &json, QLatin1StringView key)
{
    // Compiled once, on first use. The day is not matched to the month: "2024", "2024-02" and
    // "2024-02-31" pass, while "2024-2" and "2024-13" are absent.
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9]{4}(?:-(0[1-9]|1[0-2])(?:-(0[1-9]|[12][0-9]|3[01]))?)?$"));
    std::optional<QString> value = cleanDetailText(json, key);
    if (!value || !pattern.match(*value).hasMatch())
        return std::nullopt;
    return value;
}

}
