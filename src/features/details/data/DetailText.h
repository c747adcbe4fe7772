#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <optional>

// The detail bodies' loosely typed text keys, read with json::lenientText and their HTML
// character references resolved: a value of another type, or empty text, is absent.
namespace zel {

// The text as sent, not trimmed.
std::optional<QString> detailText(const QJsonObject &json, QLatin1StringView key);
// As detailText, then trimmed; empty after trimming is absent.
std::optional<QString> cleanDetailText(const QJsonObject &json, QLatin1StringView key);
// The text parsed leniently as a URI; unparsable is absent.
std::optional<QUrl> detailLink(const QJsonObject &json, QLatin1StringView key);
// A year, a year and month, or a full date, as sent.
std::optional<QString> detailPartialDate(const QJsonObject &json, QLatin1StringView key);

}
