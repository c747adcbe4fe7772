#pragma once

#include "PushTokenRepository.h"
#include "core/downloads/DownloadNotifier.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>

namespace zel {

class HistoryService;
class NotificationPrefs;
class PushMessagingGateway;
class Router;
struct PushMessage;

// The text of the in-app banner of a message received in front: title and body, each
// only when not empty, joined by " — ".
QString foregroundBannerText(const PushMessage &message);

// Opens a pushed location. Only an in-app path that the route table matches to a page
// is opened; anything else (another scheme, another host, an unknown page) is ignored.
void openPushRoute(const QString &location, Router &router, HistoryService &history);

// Registers the device for push notifications after sign-in, shows messages received
// in front as a banner, and opens the location a tapped notification carries.
class PushNotificationClient : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kServiceTimeout{10};

    struct Hooks {
        std::function<void(const QString &location)> routeHint;
        std::function<void(const PushMessage &message)> foregroundBanner;
        // Whether a data payload announces a download (the downloads' own parser).
        std::function<bool(const QVariantMap &data)> isDownloadPayload = [](const QVariantMap &data) {
            return DownloadNotifier::parseFcmPayload(data).has_value();
        };
    };

    PushNotificationClient(PushMessagingGateway &gateway, PushTokenRepository tokens,
                           NotificationPrefs &prefs, Hooks hooks, QObject *parent = nullptr);
    ~PushNotificationClient() override;

    // True when a token was obtained (and its registration sent).
    QCoro::Task<bool> initAfterLogin();
    // False only when revoking failed.
    QCoro::Task<bool> revokeTokenRegistration();
    // Whether this platform's push layer can deliver anything at all.
    QCoro::Task<bool> isSupported();

    void handleTap(const PushMessage &message);

private:
    QCoro::Task<bool> registerDevice();
    QCoro::Task<void> wireListeners();

    PushMessagingGateway &m_gateway;
    PushTokenRepository m_tokens;
    NotificationPrefs &m_prefs;
    Hooks m_hooks;
    bool m_listenersWired = false;
};

// The process's push client; start-up installs it with the app's hooks. Tests install
// their own; nullptr removes it.
PushNotificationClient *pushNotificationClient();
void setPushNotificationClient(PushNotificationClient *client);

// Starts the process's push registration after a sign-in (or at start with a stored
// session) without waiting for it; nothing without a push client.
void startPushRegistration();

}
