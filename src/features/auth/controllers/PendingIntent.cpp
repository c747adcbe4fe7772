/*
 * Holds the process's one pending route and clears it when the router settles on a path outside
 * sign-in.
 */
#include "PendingIntent.h"

#include "AuthReturnTarget.h"
#include "base/ProcessServices.h"
#include "platform/router/Router.h"

#include <QUrl>

namespace zel {

PendingIntent &demoPendingIntent()
{
    return ProcessServices::get([] { return std::make_unique<PendingIntent>(); });
}

void dropPendingIntentOnLeavingSignIn(Router &router, QObject *owner, PendingIntent &intent)
{
    QObject::connect(&router, &Router::changed, owner, [&router, &intent] {
        const QString path = QUrl(router.location()).path();
        // "/auth" must match exactly, while pages below "/login" and the others also keep the
        // route.
        if (path != QLatin1String("/auth") && !isAuthPagePath(path))
            intent.route.reset();
    });
}

}
