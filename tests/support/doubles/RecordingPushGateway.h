#pragma once

#include "platform/push/PushMessagingGateway.h"

namespace zel::test {

// Stands in for the messaging service this platform lacks.
class RecordingPushGateway final : public PushMessagingGateway {
    Q_OBJECT
public:
    QCoro::Task<bool> ensureInitialized() override { co_return true; }
    QCoro::Task<bool> isSupported() override { co_return true; }
    QCoro::Task<bool> requestPermission() override
    {
        ++permissionRequests;
        co_return permissionGranted;
    }
    // Copies: returning a member itself would move it out.
    QCoro::Task<std::optional<QString>> getToken() override
    {
        std::optional<QString> copy = token;
        co_return copy;
    }
    QCoro::Task<std::optional<PushMessage>> getInitialMessage() override
    {
        std::optional<PushMessage> copy = initialMessage;
        co_return copy;
    }

    bool permissionGranted = true; // an authorised or provisional answer
    int permissionRequests = 0;
    std::optional<QString> token = QStringLiteral("device-token-1");
    std::optional<PushMessage> initialMessage;
};

}
