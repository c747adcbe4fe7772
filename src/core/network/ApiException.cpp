/*
 * Turns a non-2xx HTTP answer into one exception that callers can read field by field.
 * fromResponse starts from values the status line supplies and lets a JSON object body override
 * them piece by piece, with detailsFrom converting the nested messages. firstDetailMessage then
 * picks one message out of that result.
 */
#include "ApiException.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zel {
namespace {

// Keeps a field whose array holds no text, with an empty list, and returns nothing rather than an
// empty list of fields.
std::optional<ApiErrorDetails> detailsFrom(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    ApiErrorDetails details;
    const QJsonObject fields = value.toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!it.value().isArray())
            continue;
        QStringList messages;
        for (const QJsonValue &message : it.value().toArray()) {
            if (message.isString())
                messages << message.toString();
        }
        details.append({it.key(), messages});
    }
    if (details.isEmpty())
        return std::nullopt;
    return details;
}

}

// The base is initialised before the members, so the text still reads code before it is moved
// from.
ApiException::ApiException(int statusCode, QString code, std::optional<QString> message,
                           std::optional<ApiErrorDetails> details, std::optional<QJsonObject> rawBody)
    : AppException(QStringLiteral("ApiException(%1 %2)").arg(QString::number(statusCode), code))
    , m_statusCode(statusCode)
    , m_code(std::move(code))
    , m_message(std::move(message))
    , m_details(std::move(details))
    , m_rawBody(std::move(rawBody))
{
}

ApiException ApiException::fromResponse(int statusCode, const QByteArray &reasonPhrase, const QByteArray &body)
{
    // With status 503, reason "Service Unavailable" and an HTML body, the result is code
    // "HTTP_503" with that reason as the message and no raw body.
    QString code = QStringLiteral("HTTP_%1").arg(statusCode);
    std::optional<QString> message;
    if (!reasonPhrase.isEmpty())
        message = QString::fromUtf8(reasonPhrase);

    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return ApiException(statusCode, code, message, std::nullopt, std::nullopt);

    const QJsonObject object = document.object();
    if (object.value(QLatin1String("code")).isString())
        code = object.value(QLatin1String("code")).toString();
    if (object.value(QLatin1String("message")).isString())
        message = object.value(QLatin1String("message")).toString();
    return ApiException(statusCode, code, message, detailsFrom(object.value(QLatin1String("details"))), object);
}

std::optional<QString> ApiException::firstDetailMessage() const
{
    if (!m_details)
        return std::nullopt;
    for (const auto &[field, messages] : *m_details) {
        if (!messages.isEmpty())
            return messages.first();
    }
    return std::nullopt;
}

}
