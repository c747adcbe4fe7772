#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace zel {

// The JSON object of a successful answer: an empty body gives an empty object, a body
// that is not an object arrives as {"data": body}. A body that is not JSON throws
// FormatException naming the request (e.g. "GET /path").
QJsonObject decodeApiSuccessBody(const QByteArray &body, const QString &request);

}
