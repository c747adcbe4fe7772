#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace zel {

// The profile edits' own HTTP channel beside the REST client: bearer token always sent
// (empty when none is stored), no request id, profile header, retry or refresh.
class ProfileDirectChannel {
public:
    using TokenReader = std::function<QCoro::Task<std::optional<QString>>()>;
    static constexpr std::chrono::milliseconds kTimeout{10'000};

    ProfileDirectChannel(QString baseUrl, TokenReader readToken);
    ~ProfileDirectChannel();

    // The decoded object of a 2xx answer ({"data": …} when it is not an object, empty
    // for an empty body). Another status raises ApiException; no answer within the
    // time-out on the app clock, or a transport failure, raises NetworkException.
    QCoro::Task<QJsonObject> send(QByteArray method, QString path, std::optional<QJsonObject> body = std::nullopt);

private:
    QString m_baseUrl;
    TokenReader m_readToken;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

}
