/*
 * Fills in, on a copy, only those callbacks the caller left empty, so given ones win and the
 * original stays unchanged.
 */
#include "ViewerContext.h"

#include "ActiveProfileMaturityCache.h"
#include "AppAuthRepository.h"
#include "AuthRepository.h"

namespace zel {

ViewerContext ViewerContext::withAppDefaults() const
{
    ViewerContext context = *this;
    if (!context.signedIn)
        context.signedIn = [] { return appAuthRepository().currentSession().has_value(); };
    if (!context.resolveProfile)
        context.resolveProfile = resolveActiveProfile;
    return context;
}

}
