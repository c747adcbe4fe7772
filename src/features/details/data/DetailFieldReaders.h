#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

// How the detail mappers read one field of a server object. Raw strings, the premium
// flag and lists are strict (a wrong type throws FormatException); the other readers
// take a wrong type as absent.
namespace zel::detail_fields {

// A string unchanged; missing or null is absent; another type throws.
std::optional<QString> rawString(const QJsonObject &json, QLatin1StringView key);
// A non-empty string with HTML character references resolved, not trimmed.
std::optional<QString> text(const QJsonObject &json, QLatin1StringView key);
// As text, then trimmed; empty after trimming is absent.
std::optional<QString> cleanText(const QJsonObject &json, QLatin1StringView key);
// A JSON number truncated toward zero, when it fits an int; anything else is absent.
std::optional<int> integer(const QJsonObject &json, QLatin1StringView key);
// Whole milliseconds of a JSON number, truncated; 0 when absent or out of range.
std::chrono::microseconds milliseconds(const QJsonObject &json, QLatin1StringView key);
// The text of the key parsed leniently as a URI; unparsable is absent.
std::optional<QUrl> link(const QJsonObject &json, QLatin1StringView key);
// A year, a year and month, or a full date, as sent.
std::optional<QString> partialDate(const QJsonObject &json, QLatin1StringView key);
// "is_premium": a boolean, or absent when missing or null; another type throws.
std::optional<bool> premiumFlag(const QJsonObject &json);
// The array under the key; missing or null is empty; another type throws.
QJsonArray list(const QJsonObject &json, QLatin1StringView key);

}
