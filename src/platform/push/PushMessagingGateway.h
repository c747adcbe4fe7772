#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace zel {

// A push message: the notification's title and body, and its data payload.
struct PushMessage {
    std::optional<QString> title;
    std::optional<QString> body;
    QVariantMap data;
};

// The platform's push messaging service. Messages received while the app is in front,
// and messages whose notification was tapped, arrive as signals.
class PushMessagingGateway : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QCoro::Task<bool> ensureInitialized() = 0;
    virtual QCoro::Task<bool> isSupported() = 0;
    // True when the user allowed notifications, provisionally or for good.
    virtual QCoro::Task<bool> requestPermission() = 0;
    virtual QCoro::Task<std::optional<QString>> getToken() = 0;
    // The message whose tap launched the app.
    virtual QCoro::Task<std::optional<PushMessage>> getInitialMessage() = 0;

signals:
    void foregroundMessage(const zel::PushMessage &message);
    void messageOpenedFromBackground(const zel::PushMessage &message);
};

// This desktop has no push messaging service: it is never supported, so no permission
// is asked and no token exists.
class UnsupportedPushMessagingGateway final : public PushMessagingGateway {
    Q_OBJECT
public:
    using PushMessagingGateway::PushMessagingGateway;

    QCoro::Task<bool> ensureInitialized() override;
    QCoro::Task<bool> isSupported() override;
    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<std::optional<QString>> getToken() override;
    QCoro::Task<std::optional<PushMessage>> getInitialMessage() override;
};

}
