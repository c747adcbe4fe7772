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

// Typed reads and writes of JSON object fields, shared by every value's fromJson/toJson
// and every mapper of the service's answers. Each kind of value has one reading:
// - text is a JSON string; a number in a string ("12") is text, never a number;
// - an integer is a number with a whole value (12.5 is not one), within the type;
// - a truncated number is any number with its fraction cut off toward zero (12.9 and
//   -12.9 give 12 and -12), within the type;
// - milliseconds are a truncated number whose microseconds fit in the duration;
// - a number out of its type's range is not a value of that type.
//
// Strict reads (require..., optional...): a required read throws FormatException naming
// the key when the key is missing, null or of another type. An optional read answers
// nothing for a missing or null key and throws for another type, so a stored record of
// the wrong shape is never half-read. The fromJson functions build their values with
// braces, which read the fields in order: the first bad key is the one reported, and
// nothing after it is decoded.
//
// Lenient reads (lenient...), for the loosely typed keys of the service's answers: a
// value of another type reads as absent, like a missing or null key; they never throw.
namespace zel::json {

QString requireString(const QJsonObject &object, QLatin1StringView key);
std::optional<QString> optionalString(const QJsonObject &object, QLatin1StringView key);

// Integers are JSON numbers with a whole value; 12.5 is not an integer.
qint64 requireInteger(const QJsonObject &object, QLatin1StringView key);
std::optional<qint64> optionalInteger(const QJsonObject &object, QLatin1StringView key);
int requireInt(const QJsonObject &object, QLatin1StringView key);
std::optional<int> optionalInt(const QJsonObject &object, QLatin1StringView key);

// Milliseconds, held as microseconds.
std::chrono::microseconds requireMilliseconds(const QJsonObject &object, QLatin1StringView key);
std::optional<std::chrono::microseconds> optionalMilliseconds(const QJsonObject &object, QLatin1StringView key);

double requireNumber(const QJsonObject &object, QLatin1StringView key);
std::optional<double> optionalNumber(const QJsonObject &object, QLatin1StringView key);
std::optional<qint64> optionalTruncatedNumber(const QJsonObject &object, QLatin1StringView key);
std::optional<int> optionalTruncatedInt(const QJsonObject &object, QLatin1StringView key);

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

// Text that is empty reads as absent too.
std::optional<QString> lenientText(const QJsonObject &object, QLatin1StringView key);
std::optional<int> lenientTruncatedInt(const QJsonObject &object, QLatin1StringView key);
std::optional<std::chrono::microseconds> lenientMilliseconds(const QJsonObject &object, QLatin1StringView key);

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
