#include "PendingIntent.h"

#include "AuthReturnTarget.h"
#include "platform/router/Router.h"

#include <QUrl>

namespace zel {

PendingIntent &demoPendingIntent()
{
    static PendingIntent intent;
    return intent;
}

void dropPendingIntentOnLeavingSignIn(Router &router, QObject *owner, PendingIntent &intent)
{
    QObject::connect(&router, &Router::changed, owner, [&router, &intent] {
        const QString path = QUrl(router.location()).path();
        if (path != QLatin1String("/auth") && !isAuthPagePath(path))
            intent.route.reset();
    });
}

}
