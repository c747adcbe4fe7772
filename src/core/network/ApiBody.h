#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace zel {

// The JSON object of a successful answer: an empty body gives an empty object, a body
// that is not an object arrives as {"data": body}. A body that is not JSON throws
// FormatException naming the request (e.g. "GET /path").
QJsonObject decodeApiSuccessBody(const QByteArray &body, const QString &request);

// The members of a JSON object in the order they are written; QJsonObject sorts its keys.
using OrderedJsonFields = QList<QPair<QString, QJsonValue>>;
// Compact JSON text of an object whose keys keep the given order.
QByteArray orderedJsonText(const OrderedJsonFields &fields);

}
