/*
 * Decides whether an item may be downloaded and, if not, sends the user to the page that can lift
 * the block. downloadBlockReasonFor only judges, while canDownload acts on the reason with a toast
 * and a route change.
 */
#include "DownloadGate.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/models/MediaItem.h"
#include "core/navigation/HistoryService.h"
#include "core/playback/PlaybackController.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/PendingIntent.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"

#include <QWidget>

namespace zel {

namespace {

Router *downloadGateRouter(const QWidget *context)
{
    Router *router = context ? RouterView::routerOf(context) : nullptr;
    // Falls back to the app-wide router, which can be null too; callers therefore test the result.
    return router ? router : appHistory().router();
}

}

std::optional<DownloadBlockReason> downloadBlockReasonFor(const MediaItem &item, const AuthController *auth,
                                                          const PlaybackController *controller)
{
    if (!(auth ? auth : &demoAuthController())->session())
        return DownloadBlockReason::unauthenticated;
    // Reached only with a session, so a signed-out user asking for a premium item is sent to sign
    // in first.
    if (item.isPremium() && !(controller ? controller : &demoPlayback())->isPremiumUnlocked())
        return DownloadBlockReason::premiumLocked;
    return std::nullopt;
}

bool canDownload(QWidget *context, const MediaItem &item)
{
    const std::optional<DownloadBlockReason> reason = downloadBlockReasonFor(item);
    if (!reason)
        return true;
    const AppLocalizations &l10n = appLocalizations();
    Router *router = downloadGateRouter(context);
    if (*reason == DownloadBlockReason::unauthenticated) {
        // Stored before go() changes the location; afterwards it would hold "/auth" instead of the
        // page the user came from.
        if (router)
            demoPendingIntent().route = router->location();
        if (context)
            GlassToast::show(context, l10n.downloadGateSignIn);
        if (router)
            router->go(QStringLiteral("/auth"));
    } else {
        // Unlike the sign-in branch, this one leaves the pending route untouched.
        if (context)
            GlassToast::show(context, l10n.downloadGatePremium);
        if (router)
            router->go(QStringLiteral("/premium"));
    }
    return false;
}

}
