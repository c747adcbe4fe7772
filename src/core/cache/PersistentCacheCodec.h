#pragma once

#include <QJsonValue>
#include <QString>
#include <any>
#include <optional>

namespace zel {

// Which cached values are kept on disk and in what form, by cache name and entry key:
// the home cache holds home feeds; the details cache holds the detail bundles, movies
// ("movie:") and related-item lists (keys containing "Related:"); the explore cache
// holds explore pages, except the rails ("rails#..."). Keys that match no rule, such as
// the explore rails and scoped detail keys, stay in memory only.
//
// Values are written without their stream addresses: signed media URLs never reach
// disk, and an item restored from disk plays through its manifest.
namespace persistent_cache_codec {

// The JSON to store, or nothing when the key matches no rule or the value is not of
// the rule's type.
std::optional<QJsonValue> encode(const QString &cacheName, const QString &key, const std::any &value);

// The value stored under the key, or nothing when the key matches no rule. Throws
// FormatException when the JSON does not read as the rule's type.
std::optional<std::any> decode(const QString &cacheName, const QString &key, const QJsonValue &json);

}

}
