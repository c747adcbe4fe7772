#pragma once

#include <QJsonObject>
#include <QList>

namespace zel {

// The records of one list answer of the service's library endpoints: "data" when it is
// a list (a bare list answer arrives so), else "items" at the top or inside a "data"
// object. No list at all reads as empty; elements that are not objects are skipped.
// A list value of another type throws FormatException.
QList<QJsonObject> serverRecordsOf(const QJsonObject &body);

// The text under the key of a record, or empty when it is missing or not text.
QString recordText(const QJsonObject &record, QLatin1StringView key);

}
