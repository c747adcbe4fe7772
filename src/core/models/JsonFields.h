#pragma once

#include "base/AppException.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// Typed reads and writes of JSON object fields, shared by every value's fromJson/toJson.
//
// A required read throws FormatException naming the key when the key is missing, null
// or of another type. An optional read answers nothing for a missing or null key and
// throws for another type, so a stored record of the wrong shape is never half-read.
// The fromJson functions build their values with braces, which read the fields in
// order: the first bad key is the one reported, and nothing after it is decoded.
namespace zel::json {

QString requireString(const QJsonObject &object, QLatin1StringView key);
std::optional<QString> optionalString(const QJsonObject &object, QLatin1StringView key);

// Integers are JSON numbers with a whole value; 12.5 is not an integer.
qint64 requireInteger(const QJsonObject &object, QLatin1StringView key);
std::optional<qint64> optionalInteger(const QJsonObject &object, QLatin1StringView key);
int requireInt(const QJsonObject &object, QLatin1StringView key);
std::optional<int> optionalInt(const QJsonObject &object, QLatin1StringView key);

// Whole milliseconds, held as microseconds; a count whose microseconds would not fit
// fails like a value of another type.
std::chrono::microseconds requireMilliseconds(const QJsonObject &object, QLatin1StringView key);
std::optional<std::chrono::microseconds> optionalMilliseconds(const QJsonObject &object, QLatin1StringView key);

double requireNumber(const QJsonObject &object, QLatin1StringView key);
std::optional<double> optionalNumber(const QJsonObject &object, QLatin1StringView key);
// Any number, its fraction cut off (12.9 gives 12).
std::optional<qint64> optionalTruncatedNumber(const QJsonObject &object, QLatin1StringView key);

std::optional<bool> optionalBool(const QJsonObject &object, QLatin1StringView key);
bool boolOr(const QJsonObject &object, QLatin1StringView key, bool fallback);

QJsonObject requireObject(const QJsonObject &object, QLatin1StringView key);
std::optional<QJsonObject> optionalObject(const QJsonObject &object, QLatin1StringView key);
QJsonArray requireArray(const QJsonObject &object, QLatin1StringView key);
std::optional<QJsonArray> optionalArray(const QJsonObject &object, QLatin1StringView key);

// A list whose elements must all be text; one element of another type fails the read.
QStringList requireStringList(const QJsonObject &object, QLatin1StringView key);
// As above; a missing or null key gives an empty list.
QStringList stringListOrEmpty(const QJsonObject &object, QLatin1StringView key);

// Logs one list element that was left out, with the reason.
void reportDroppedElement(QLatin1StringView list, qsizetype index, const QString &reason);

// Decodes a list of records, one decode(QJsonObject) per element. An element that is
// not an object or does not decode is dropped with a debug line; the others stay, so
// one bad record never costs the whole list.
template<typename Decode>
auto decodeRecords(const QJsonArray &array, QLatin1StringView list, Decode &&decode)
{
    using Record = std::decay_t<decltype(decode(QJsonObject()))>;
    QList<Record> records;
    records.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        if (!element.isObject()) {
            reportDroppedElement(list, i, QStringLiteral("not an object"));
            continue;
        }
        try {
            records.append(decode(element.toObject()));
        } catch (const FormatException &e) {
            reportDroppedElement(list, i, e.text());
        }
    }
    return records;
}

// Encodes each element with its toJson().
template<typename List>
QJsonArray encodeRecords(const List &records)
{
    QJsonArray array;
    for (const auto &record : records)
        array.append(record.toJson());
    return array;
}

// Writes the key only when the value is present.
template<typename T>
void insertIfPresent(QJsonObject &object, QLatin1StringView key, const std::optional<T> &value)
{
    if (value)
        object.insert(key, QJsonValue(*value));
}

}
