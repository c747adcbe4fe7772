/*
 * Builds the scope anew at each call from the current session and the active profile, so a
 * sign-in, premium change or profile switch changes the key.
 */
#include "DetailCacheScope.h"

#include "AppAuthRepository.h"
#include "AuthRepository.h"
#include "core/data/ActiveProfile.h"

namespace zel {

// User "u1" with premium on profile "p2" gives "u1:p:p2"; a guest without a profile gives
// "guest:null".
QString detailCacheScope()
{
    const std::optional<Session> &session = appAuthRepository().currentSession();
    QString viewer = QStringLiteral("guest");
    if (session)
        viewer = session->userId + (session->premiumActive() ? QStringLiteral(":p") : QStringLiteral(":f"));
    const QString profile = activeProfileId().value();
    return viewer + QLatin1Char(':') + (profile.isEmpty() ? QStringLiteral("null") : profile);
}

}
