/*
 * Turns a queue snapshot into JSON text and back. Writing collects the entries in a list and joins
 * them by hand to keep their order. Reading passes the required keys and the items through small
 * checkers that share one FormatException, while the position, the intent and an unknown repeat
 * mode fall back to defaults. The item copies are optional, and where a list of copies is absent
 * the resolve methods look the ids up instead.
 */
#include "QueueSnapshot.h"

#include "base/AppException.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zel {
namespace {

[[noreturn]] void throwMalformedSnapshot() { throw FormatException(QStringLiteral("malformed queue snapshot")); }

// A missing key reads as an undefined value, whose type matches none of the types asked for, so
// one comparison catches both an absent key and a wrong type.
QJsonValue requiredOf(const QJsonObject &json, const QString &key, QJsonValue::Type type)
{
    const QJsonValue value = json.value(key);
    if (value.type() != type)
        throwMalformedSnapshot();
    return value;
}

QStringList snapshotIdList(const QJsonObject &json, const QString &key)
{
    QStringList ids;
    for (const QJsonValue &id : requiredOf(json, key, QJsonValue::Array).toArray()) {
        if (!id.isString())
            throwMalformedSnapshot();
        ids.append(id.toString());
    }
    return ids;
}

MediaItem snapshotItemOf(const QJsonValue &value)
{
    if (!value.isObject())
        throwMalformedSnapshot();
    // The source is dropped on reading as well as on writing, so text that does carry one cannot
    // bring an old media source back into the queue.
    QJsonObject object = value.toObject();
    object.remove(QStringLiteral("source"));
    return MediaItem::fromJson(object);
}

// An absent key gives no list, while an empty array gives an empty list. The resolve methods
// depend on the difference: an empty list is used as it is, and only a missing one sends them to
// the ids. A key that is present with null is malformed.
std::optional<QList<MediaItem>> snapshotItemList(const QJsonObject &json, const QString &key)
{
    if (!json.contains(key))
        return std::nullopt;
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        throwMalformedSnapshot();
    QList<MediaItem> items;
    for (const QJsonValue &element : value.toArray())
        items.append(snapshotItemOf(element));
    return items;
}

// One JSON value as compact text (QJsonObject would sort the snapshot's keys).
QByteArray snapshotFragment(const QJsonValue &value)
{
    // A QJsonDocument holds an array or an object, not a bare value, so the value is wrapped in a
    // one-element array and the two brackets are cut off again: [true] becomes true.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QJsonArray snapshotItemsJson(const QList<MediaItem> &items)
{
    QJsonArray array;
    for (const MediaItem &item : items)
        array.append(item.toJsonWithoutSource());
    return array;
}

QList<MediaItem> resolvedIds(const QStringList &ids, const QueueSnapshot::Lookup &lookup)
{
    QList<MediaItem> items;
    // Ids that are found keep their order; a miss shortens the list and leaves no gap.
    for (const QString &id : ids) {
        if (auto item = lookup(id))
            items.append(*item);
    }
    return items;
}

}

QByteArray QueueSnapshot::toJsonText() const
{
    // savedAt is converted to a time with a fixed offset because Qt writes the offset, such as
    // +02:00, for those but not for plain local times.
    QList<std::pair<const char *, QJsonValue>> entries{
        {"currentId", currentId},
        {"upcomingIds", QJsonArray::fromStringList(upcomingIds)},
        {"historyIds", QJsonArray::fromStringList(historyIds)},
        {"repeatMode", enumName(repeatMode)},
        {"shuffleEnabled", shuffleEnabled},
        {"autoQueueEnabled", autoQueueEnabled},
        {"savedAt", savedAt.toOffsetFromUtc(savedAt.offsetFromUtc()).toString(Qt::ISODateWithMs)},
        {"positionMs", positionMs},
        {"intent", enumName(intent)},
    };
    // Absent copies are left out, not written as null, since fromJson takes a present key as a
    // promise of a readable value.
    if (currentItem)
        entries.append({"currentItem", currentItem->toJsonWithoutSource()});
    if (upcomingItems)
        entries.append({"upcomingItems", snapshotItemsJson(*upcomingItems)});
    if (historyItems)
        entries.append({"historyItems", snapshotItemsJson(*historyItems)});

    QByteArray text = "{";
    for (const auto &[key, value] : entries) {
        // The text starts as a single brace, so a size above 1 means an entry is already there and
        // a comma is due.
        if (text.size() > 1)
            text += ',';
        text += snapshotFragment(QString::fromLatin1(key)) + ':' + snapshotFragment(value);
    }
    return text + '}';
}

QueueSnapshot QueueSnapshot::fromJson(const QJsonObject &json)
{
    QueueSnapshot snapshot;
    snapshot.currentId = requiredOf(json, QStringLiteral("currentId"), QJsonValue::String).toString();
    snapshot.upcomingIds = snapshotIdList(json, QStringLiteral("upcomingIds"));
    snapshot.historyIds = snapshotIdList(json, QStringLiteral("historyIds"));
    const QString repeat = requiredOf(json, QStringLiteral("repeatMode"), QJsonValue::String).toString();
    // The key must hold a string, but a name that is not known only turns repeat off and does not
    // cost the user the whole queue.
    snapshot.repeatMode = enumFromName<RepeatMode>(repeat).value_or(RepeatMode::off);
    snapshot.shuffleEnabled = requiredOf(json, QStringLiteral("shuffleEnabled"), QJsonValue::Bool).toBool();
    snapshot.autoQueueEnabled = requiredOf(json, QStringLiteral("autoQueueEnabled"), QJsonValue::Bool).toBool();
    const QString savedAt = requiredOf(json, QStringLiteral("savedAt"), QJsonValue::String).toString();
    snapshot.savedAt = QDateTime::fromString(savedAt, Qt::ISODateWithMs);
    if (!snapshot.savedAt.isValid())
        throwMalformedSnapshot();
    // The position is optional and has to be a whole number: 1500 is kept, while 1500.5, a string
    // or a missing key gives 0.
    const QJsonValue position = json.value(QStringLiteral("positionMs"));
    const double positionMs = position.toDouble();
    snapshot.positionMs = position.isDouble() && positionMs == double(qint64(positionMs)) ? qint64(positionMs) : 0;
    snapshot.intent = enumFromName<PlaybackIntent>(json.value(QStringLiteral("intent")).toString())
                          .value_or(PlaybackIntent::stopped);
    // The current item may be missing, but one that is present and unreadable rejects the whole
    // snapshot.
    if (json.contains(QStringLiteral("currentItem")))
        snapshot.currentItem = snapshotItemOf(json.value(QStringLiteral("currentItem")));
    snapshot.upcomingItems = snapshotItemList(json, QStringLiteral("upcomingItems"));
    snapshot.historyItems = snapshotItemList(json, QStringLiteral("historyItems"));
    return snapshot;
}

QList<MediaItem> QueueSnapshot::resolveUpcoming(const Lookup &lookup) const
{
    return upcomingItems ? *upcomingItems : resolvedIds(upcomingIds, lookup);
}

QList<MediaItem> QueueSnapshot::resolveHistory(const Lookup &lookup) const
{
    return historyItems ? *historyItems : resolvedIds(historyIds, lookup);
}

}
