#pragma once

#include <QDateTime>
#include <QString>

namespace zel {

struct AppLocalizations;
struct Session;

enum class ProfileMembership { free, trial, premium };

// A running trial first (no end, or before its end), then active premium, else free.
ProfileMembership profileMembershipOf(const Session &session, const QDateTime &now);
// "Free", "Premium trial" or "Premium".
QString membershipLabel(ProfileMembership membership, const AppLocalizations &l10n);

}
