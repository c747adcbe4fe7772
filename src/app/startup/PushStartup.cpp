/*
 * Builds the push client over a process-held gateway and gives it two hooks, one for routing and
 * one for banners, then publishes it through a global pointer that is withdrawn at tear-down.
 */
#include "PushStartup.h"

#include "app/routing/AppRouter.h"
#include "app/shell/Toast.h"
#include "base/ProcessServices.h"
#include "core/navigation/HistoryService.h"
#include "core/network/ApiClient.h"
#include "core/notifications/NotificationPrefs.h"
#include "core/notifications/PushNotificationClient.h"
#include "platform/push/PushMessagingGateway.h"

#include <QPointer>
#include <QWidget>

namespace zel {
namespace {

constexpr std::chrono::seconds kPushBannerDuration{4};

}

void startPushNotifications(QWidget &window)
{
    auto &gateway = ProcessServices::get([] { return std::make_unique<UnsupportedPushMessagingGateway>(); });
    PushNotificationClient::Hooks hooks;
    hooks.routeHint = [](const QString &location) { openPushRoute(location, appRouter(), appHistory()); };
    // The hook can outlive the window: the guarded pointer turns null with it, and the message
    // then shows no toast.
    hooks.foregroundBanner = [anchor = QPointer<QWidget>(&window)](const PushMessage &message) {
        const QString text = foregroundBannerText(message);
        if (anchor && !text.isEmpty())
            appToastPresenter()(anchor, text, kPushBannerDuration);
    };
    // The factory moves from the local hooks by reference, so both must be set before this call
    // and hooks is spent after it.
    auto &client = ProcessServices::get([&gateway, &hooks] {
        return std::make_unique<PushNotificationClient>(gateway, PushTokenRepository(appApiClient),
                                                        demoNotificationPrefs(), std::move(hooks));
    });
    setPushNotificationClient(&client);
    ProcessServices::onTearDown([] { setPushNotificationClient(nullptr); });
}

}
