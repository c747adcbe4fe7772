/*
 * Converts a watch history entry to JSON and back, checking strictly on the way in. The readers
 * test the JSON type before they take a value and leave through malformed(), so a caller gets a
 * complete entry or an exception. Both directions use the same key constants.
 */
#include "WatchHistoryEntry.h"

#include "base/AppException.h"

#include <algorithm>
#include <cmath>

namespace zel {
namespace {

const QLatin1StringView kMediaId("mediaId");
const QLatin1StringView kKind("kind");
const QLatin1StringView kPositionMs("positionMs");
const QLatin1StringView kDurationMs("durationMs");
const QLatin1StringView kLastWatchedAt("lastWatchedAt");
const QLatin1StringView kCompleted("completed");

[[noreturn]] void malformed() { throw FormatException(QStringLiteral("malformed watch history entry")); }

QString text(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString())
        malformed();
    return value.toString();
}

qint64 integer(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    if (!value.isDouble())
        malformed();
    const double number = value.toDouble();
    // JSON has a single number type, so 12.5 gets past isDouble and is refused here, while 12.0
    // reads as 12.
    if (!std::isfinite(number) || number != std::trunc(number))
        malformed();
    // Taken from the JSON value, not from the double, which cannot hold every integer above 2^53.
    return value.toInteger();
}

}

double WatchHistoryEntry::pct() const
{
    if (durationMs == 0)
        return 0;
    // A position of 90000 in 120000 gives 0.75; one past the end gives 1 and a negative one gives
    // 0.
    return std::clamp(double(positionMs) / double(durationMs), 0.0, 1.0);
}

WatchHistoryEntry WatchHistoryEntry::fromJson(const QJsonObject &json)
{
    WatchHistoryEntry entry;
    entry.mediaId = text(json, kMediaId);
    const auto kind = mediaKindFromName(text(json, kKind));
    if (!kind)
        malformed();
    entry.kind = *kind;
    entry.positionMs = integer(json, kPositionMs);
    entry.durationMs = integer(json, kDurationMs);
    entry.lastWatchedAt = QDateTime::fromString(text(json, kLastWatchedAt), Qt::ISODateWithMs);
    if (!entry.lastWatchedAt.isValid())
        malformed();
    const QJsonValue completed = json.value(kCompleted);
    if (!completed.isBool())
        malformed();
    entry.completed = completed.toBool();
    return entry;
}

QJsonObject WatchHistoryEntry::toJson() const
{
    // With its offset, so the instant reads back the same in any time zone.
    const QDateTime at = lastWatchedAt.toOffsetFromUtc(lastWatchedAt.offsetFromUtc());
    return {
        {kMediaId, mediaId},
        {kKind, mediaKindName(kind)},
        {kPositionMs, positionMs},
        {kDurationMs, durationMs},
        {kLastWatchedAt, at.toString(Qt::ISODateWithMs)},
        {kCompleted, completed},
    };
}

}
