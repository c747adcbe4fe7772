/*
 * Derives a membership from the session's trial and premium fields at a given instant, and picks
 * the localized text for it.
 */
#include "ProfileMembership.h"

#include "l10n/AppLocalizations.h"
#include "Session.h"

namespace zel {

ProfileMembership profileMembershipOf(const Session &session, const QDateTime &now)
{
    // Tested before premium, so a session with both counts as a trial. At exactly trialEnd the
    // trial is already over.
    if (session.onTrial && (!session.trialEnd || now < *session.trialEnd))
        return ProfileMembership::trial;
    if (session.isPremiumActiveAt(now))
        return ProfileMembership::premium;
    return ProfileMembership::free;
}

QString membershipLabel(ProfileMembership membership, const AppLocalizations &l10n)
{
    switch (membership) {
    case ProfileMembership::trial:
        return l10n.membershipTrial;
    case ProfileMembership::premium:
        return l10n.membershipPremium;
    case ProfileMembership::free:
        break;
    }
    return l10n.membershipFree;
}

}
