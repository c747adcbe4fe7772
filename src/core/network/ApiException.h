#pragma once

#include "base/AppException.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace zel {

// Per-field messages of an error body, in the order the decoded body lists them.
using ApiErrorDetails = QList<std::pair<QString, QStringList>>;

// The service answered with a status outside 2xx.
class ApiException : public AppException {
public:
    ApiException(int statusCode, QString code, std::optional<QString> message,
                 std::optional<ApiErrorDetails> details, std::optional<QJsonObject> rawBody);

    // Reads the service's error body ({"code", "message", "details"}); anything that is
    // not such an object falls back to "HTTP_" + status and the reason phrase.
    static ApiException fromResponse(int statusCode, const QByteArray &reasonPhrase, const QByteArray &body);

    int statusCode() const { return m_statusCode; }
    const QString &code() const { return m_code; }
    const std::optional<QString> &message() const { return m_message; }
    const std::optional<ApiErrorDetails> &details() const { return m_details; }
    const std::optional<QJsonObject> &rawBody() const { return m_rawBody; }

    // The first message of the first field that has one.
    std::optional<QString> firstDetailMessage() const;

private:
    int m_statusCode = 0;
    QString m_code;
    std::optional<QString> m_message;
    std::optional<ApiErrorDetails> m_details;
    std::optional<QJsonObject> m_rawBody;
};

// The service refused the session the call carried, also after a refresh: the session
// ended with this call, so the same call made again goes as the signed-out user.
class SessionRefusedException : public ApiException {
public:
    explicit SessionRefusedException(ApiException refusal) : ApiException(std::move(refusal)) {}
};

}
