/*
 * Finds the list inside a service answer, whichever of the accepted shapes it has, and keeps the
 * elements that are objects.
 */
#include "ServerRecordList.h"

#include "core/models/JsonFields.h"
#include "core/network/ApiClient.h"

#include <QJsonArray>

namespace zel {
namespace {

constexpr QLatin1StringView kRecordItems("items");
constexpr QLatin1StringView kRecordData("data");

// The order of the checks decides which list wins: a "data" list beats "items", and a top-level
// "items" beats one inside "data", even when it is null. For {"data": {"items": [..]}} the first
// two checks fail and the inner list is taken.
QJsonValue recordListValueOf(const QJsonObject &body)
{
    const QJsonValue data = body.value(kRecordData);
    if (data.isArray())
        return data;
    if (body.contains(kRecordItems))
        return body.value(kRecordItems);
    if (data.isObject())
        return data.toObject().value(kRecordItems);
    return QJsonValue(QJsonValue::Undefined);
}

}

QList<QJsonObject> serverRecordsOf(const QJsonObject &body)
{
    const QJsonValue list = recordListValueOf(body);
    if (list.isUndefined() || list.isNull())
        return {};
    if (!list.isArray())
        throw FormatException(QStringLiteral("the record list is not a list"));
    const QJsonArray array = list.toArray();
    QList<QJsonObject> records;
    records.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (array.at(i).isObject())
            records.append(array.at(i).toObject());
        else
            json::reportDroppedElement(kRecordItems, i, QStringLiteral("not an object"));
    }
    return records;
}

QCoro::Task<QList<QJsonObject>> listServerRecords(ApiClient &client, QString path)
{
    // A path that already has a query is extended with "&": "/library?type=song" becomes
    // "/library?type=song&page_size=100", while "/watchlist" gets "?page_size=100".
    path += path.contains(u'?') ? u'&' : u'?';
    auto request = client.get(path + QStringLiteral("page_size=100"));
    co_return serverRecordsOf(co_await std::move(request));
}

QString recordText(const QJsonObject &record, QLatin1StringView key)
{
    return json::lenientText(record, key).value_or(QString());
}

}
