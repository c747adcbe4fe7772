#pragma once

#include <QString>
#include <optional>

class QObject;

namespace zel {

class Router;

// The route to open after a sign-in that a gate asked for.
struct PendingIntent {
    std::optional<QString> route;
};

PendingIntent &demoPendingIntent();

// A return target serves the sign-in it was set for: once the router leaves the account
// hub and the sign-in pages without a sign-in, it is dropped, so that a sign-in begun
// later from elsewhere returns to where that one began. For as long as the owner lives.
void dropPendingIntentOnLeavingSignIn(Router &router, QObject *owner, PendingIntent &intent = demoPendingIntent());

}
