#pragma once

#include "base/AppException.h"
#include "BootstrapFailureType.h"

#include <QNetworkReply>

namespace zel {

// A configuration envelope or document that was refused. The field is the dotted path
// of the offending member ("api.base_url"), empty when the whole document is at fault.
class ConfigValidationException : public AppException {
public:
    ConfigValidationException(BootstrapFailureType type, QString field = {});

    BootstrapFailureType type() const { return m_type; }
    const QString &field() const { return m_field; }

private:
    BootstrapFailureType m_type{};
    QString m_field;
};

// The bootstrap was cancelled while it waited; not a failure of any host.
class BootstrapCancelled : public AppException {
public:
    BootstrapCancelled() : AppException(QStringLiteral("bootstrap cancelled")) {}
};

// A configuration host answered with a status outside 200 to 299.
class ConfigHttpStatusException : public AppException {
public:
    explicit ConfigHttpStatusException(int status);
    int status() const { return m_status; }

private:
    int m_status = 0;
};

// The request failed below HTTP: no route, refused, TLS, a dropped connection.
class ConfigTransportException : public AppException {
public:
    ConfigTransportException(QNetworkReply::NetworkError error, const QString &message);
    QNetworkReply::NetworkError error() const { return m_error; }

private:
    QNetworkReply::NetworkError m_error{};
};

}
