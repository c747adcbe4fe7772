#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

namespace zel {

class ApiClient;

// The records of one list answer of the service's library endpoints: "data" when it is
// a list (a bare list answer arrives so), else "items" at the top or inside a "data"
// object. No list at all reads as empty; elements that are not objects are skipped.
// A list value of another type throws FormatException.
QList<QJsonObject> serverRecordsOf(const QJsonObject &body);

// GETs one of the library's lists (the path, with its query if any) asking for up to 100
// records, and answers its records as serverRecordsOf reads them.
QCoro::Task<QList<QJsonObject>> listServerRecords(ApiClient &client, QString path);

// Each record mapped, in order.
template<typename Map>
auto mapServerRecords(const QList<QJsonObject> &records, Map &&map)
{
    QList<std::decay_t<decltype(map(QJsonObject()))>> mapped;
    mapped.reserve(records.size());
    for (const QJsonObject &record : records)
        mapped.append(map(record));
    return mapped;
}

// The text under the key of a record, or empty when it is missing or not text.
QString recordText(const QJsonObject &record, QLatin1StringView key);

}
