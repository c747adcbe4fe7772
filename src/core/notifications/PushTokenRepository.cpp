/*
 * Sends the device's push token to the service or withdraws it, both as a JSON body on one path.
 */
#include "PushTokenRepository.h"

#include "core/network/ApiClient.h"

#include <QJsonObject>

namespace zel {
namespace {

const QString kPushTokenPath = QStringLiteral("/devices/fcm-token");

}

PushTokenRepository::PushTokenRepository(std::function<ApiClient &()> client) : m_client(std::move(client)) {}

QCoro::Task<void> PushTokenRepository::registerToken(const QString &token)
{
    const QJsonObject body{{QStringLiteral("token"), token}};
    // The body is built and the client asked for before the first suspension, so token is not
    // needed once the request has started.
    QCoro::Task<QJsonObject> request = m_client().postNoContent(kPushTokenPath, body, true);
    co_await std::move(request);
}

QCoro::Task<void> PushTokenRepository::unregisterToken(const QString &token)
{
    const QJsonObject body{{QStringLiteral("token"), token}};
    QCoro::Task<QJsonObject> request = m_client().deleteResource(kPushTokenPath, body);
    co_await std::move(request);
}

}
