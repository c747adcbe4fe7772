#include "ApiBody.h"

#include "base/AppException.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zel {

QJsonObject decodeApiSuccessBody(const QByteArray &body, const QString &request)
{
    if (body.isEmpty())
        return {};
    // QJsonDocument reads only an object or an array at the top. Inside brackets any
    // JSON value reads, and a well-formed body is then the one and only element.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        throw FormatException(QStringLiteral("malformed JSON in the response to %1").arg(request));
    const QJsonValue value = document.array().first();
    if (value.isObject())
        return value.toObject();
    return QJsonObject{{QStringLiteral("data"), value}};
}

// Each value goes through a one-element array, the smallest document that holds it.
QByteArray orderedJsonText(const OrderedJsonFields &fields)
{
    const auto text = [](const QJsonValue &value) {
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return wrapped.mid(1, wrapped.size() - 2);
    };
    QByteArrayList members;
    for (const auto &[key, value] : fields)
        members << text(key) + ':' + text(value);
    return '{' + members.join(',') + '}';
}

}
