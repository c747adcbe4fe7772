/*
 * Fills the gaps of a partly set context on a copy, so members a caller supplied win and the
 * original stays as it was.
 */
#include "ViewerContext.h"

#include "ActiveProfileMaturityCache.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthRepository.h"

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
