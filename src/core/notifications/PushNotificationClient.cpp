/*
 * Takes the device from sign-in to receiving push messages, and turns a tapped message into a
 * location to open. registerDevice runs the gateway steps in order (start, support, permission,
 * token), sends the token to the service and then connects the listeners; a gateway step that says
 * no ends the run with false. Taps from the background and the gateway's initial message both end
 * in handleTap, which passes a location to the routeHint hook. The process's client is a plain
 * pointer that this code does not own.
 */
#include "PushNotificationClient.h"

#include "NotificationPrefs.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/platform/PlatformCapabilities.h"
#include "core/utils/Deadline.h"
#include "platform/push/PushMessagingGateway.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QLoggingCategory>
#include <QPointer>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(lcPush, "zel.push")

PushNotificationClient *g_pushClient = nullptr;

// Puts a gateway call under the kServiceTimeout limit, so that one that never answers does not
// keep its caller waiting.
template<typename T>
QCoro::Task<T> pushServiceCall(QCoro::Task<T> call, const char *what)
{
    return withDeadline(std::move(call), PushNotificationClient::kServiceTimeout, QString::fromLatin1(what));
}

}

QString foregroundBannerText(const PushMessage &message)
{
    QStringList parts;
    for (const auto &part : {message.title, message.body}) {
        if (part && !part->isEmpty())
            parts << *part;
    }
    return parts.join(QStringLiteral(" — "));
}

void openPushRoute(const QString &location, Router &router, HistoryService &history)
{
    // One leading "/" and nothing before it: no scheme, no host ("//host/...").
    const bool inAppPath = location.startsWith(QLatin1Char('/')) && !location.startsWith(QLatin1String("//"))
        && !location.contains(QLatin1Char('\\'));
    const QUrl uri = parseLocation(location);
    // The text, the parsed URL and the route table each have a say: "//host/x" and "/\host" fail
    // the first test, while "/nowhere" passes it and fails the last when no route matches.
    if (!inAppPath || !uri.isValid() || !uri.scheme().isEmpty() || !uri.host().isEmpty()
        || router.resolve(location).isError()) {
        qCInfo(lcPush) << "ignored a pushed location that is not a page of the app";
        return;
    }
    goOrReplace(location, history);
}

PushNotificationClient::PushNotificationClient(PushMessagingGateway &gateway, PushTokenRepository tokens,
                                               NotificationPrefs &prefs, Hooks hooks, QObject *parent)
    : QObject(parent), m_gateway(gateway), m_tokens(std::move(tokens)), m_prefs(prefs), m_hooks(std::move(hooks))
{
}

PushNotificationClient::~PushNotificationClient() = default;

QCoro::Task<bool> PushNotificationClient::initAfterLogin()
{
    if (!PlatformCapabilities::pushNotificationsSupported)
        co_return false;
    try {
        // The co_await inside the try is what brings a failure of registerDevice to the handler
        // below.
        co_return co_await registerDevice();
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> PushNotificationClient::registerDevice()
{
    // The client may be destroyed while a step is awaited, so self is checked after each one
    // before members are used again.
    const QPointer<PushNotificationClient> self(this);
    // enabled() answers true until the stored choice is read, so hydration has to come first.
    m_prefs.ensureHydrated();
    if (!m_prefs.enabled())
        co_return false;
    QCoro::Task<bool> started = pushServiceCall(m_gateway.ensureInitialized(), "push start");
    if (!co_await std::move(started) || !self)
        co_return false;
    QCoro::Task<bool> supported = m_gateway.isSupported();
    if (!co_await std::move(supported) || !self)
        co_return false;
    QCoro::Task<bool> permitted = pushServiceCall(m_gateway.requestPermission(), "push permission");
    if (!co_await std::move(permitted) || !self)
        co_return false;
    QCoro::Task<std::optional<QString>> tokenRequest = pushServiceCall(m_gateway.getToken(), "push token");
    const std::optional<QString> token = co_await std::move(tokenRequest);
    if (!token || token->isEmpty() || !self)
        co_return false;
    // The service learns of the token when it can; the device is registered either way.
    try {
        co_await m_tokens.registerToken(*token);
    } catch (...) {
    }
    if (!self)
        co_return false;
    co_await wireListeners();
    co_return true;
}

QCoro::Task<void> PushNotificationClient::wireListeners()
{
    // A second sign-in registers again but must not connect twice, or each message would be
    // handled twice. The flag is set before the await below, so an overlapping call returns here
    // too.
    if (std::exchange(m_listenersWired, true))
        co_return;
    connect(&m_gateway, &PushMessagingGateway::foregroundMessage, this, [this](const PushMessage &message) {
        if (m_hooks.foregroundBanner)
            m_hooks.foregroundBanner(message);
    });
    connect(&m_gateway, &PushMessagingGateway::messageOpenedFromBackground, this, &PushNotificationClient::handleTap);
    const QPointer<PushNotificationClient> self(this);
    const std::optional<PushMessage> initial = co_await m_gateway.getInitialMessage();
    if (initial && self)
        handleTap(*initial);
}

QCoro::Task<bool> PushNotificationClient::isSupported()
{
    if (!PlatformCapabilities::pushNotificationsSupported)
        co_return false;
    auto asking = m_gateway.isSupported();
    co_return co_await std::move(asking);
}

// Having nothing to revoke (push not started, not supported, or no token) counts as success.
QCoro::Task<bool> PushNotificationClient::revokeTokenRegistration()
{
    try {
        QCoro::Task<bool> started = pushServiceCall(m_gateway.ensureInitialized(), "push start");
        if (!co_await std::move(started))
            co_return true;
        QCoro::Task<bool> supported = m_gateway.isSupported();
        if (!co_await std::move(supported))
            co_return true;
        QCoro::Task<std::optional<QString>> tokenRequest = pushServiceCall(m_gateway.getToken(), "push token");
        const std::optional<QString> token = co_await std::move(tokenRequest);
        if (!token || token->isEmpty())
            co_return true;
        co_await m_tokens.unregisterToken(*token);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

void PushNotificationClient::handleTap(const PushMessage &message)
{
    if (!m_hooks.routeHint)
        return;
    // A text route wins: a "route" of "/x" leads to "/x" even in a download payload. Without one,
    // a download payload leads to "/downloads", and anything else is ignored.
    const QVariant route = message.data.value(QStringLiteral("route"));
    if (route.typeId() == QMetaType::QString && !route.toString().isEmpty())
        m_hooks.routeHint(route.toString());
    else if (m_hooks.isDownloadPayload && m_hooks.isDownloadPayload(message.data))
        m_hooks.routeHint(QStringLiteral("/downloads"));
}

PushNotificationClient *pushNotificationClient() { return g_pushClient; }

// QCoro tasks start at once and go on after the returned handle is dropped, so the registration
// outlives this call.
void startPushRegistration()
{
    if (!g_pushClient)
        return;
    // initAfterLogin answers every failure with false; nobody waits for it.
    [[maybe_unused]] QCoro::Task<bool> registering = g_pushClient->initAfterLogin();
}

void setPushNotificationClient(PushNotificationClient *client) { g_pushClient = client; }

}
