/*
 * Declares the calls that add and remove a push token on the service.
 */
#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

namespace zel {

class ApiClient;

// The device's push token on the service ("/devices/fcm-token").
class PushTokenRepository {
public:
    explicit PushTokenRepository(std::function<ApiClient &()> client);

    QCoro::Task<void> registerToken(const QString &token);
    QCoro::Task<void> unregisterToken(const QString &token);

private:
    // Asked on every call, so the repository can be built before the API client exists.
    std::function<ApiClient &()> m_client;
};

}
