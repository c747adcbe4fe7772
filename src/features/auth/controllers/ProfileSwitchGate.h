#pragma once

#include "features/auth/data/Profile.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace zel {

// The one way to change the active profile. Leaving a restricted profile for an
// unrestricted one asks for the exit PIN when one is set; a profile or list that cannot
// be read counts as restricted for the one being left and unrestricted for the target.
// A PIN accepted by confirmProfileSwitch is a grant for that target, used up by the
// next activation of it, so the switcher and the profile page ask only once.
class ProfileSwitchGate {
public:
    // Asks for the PIN over the context; true when it was accepted.
    using PinVerifier = std::function<QCoro::Task<bool>(QPointer<QWidget> context)>;

    ProfileSwitchGate();

    // Whether the switch may go ahead. knownSource replaces the active profile's listed
    // entry (the profile being deleted is no longer listed). A context gone before the
    // PIN could be asked refuses.
    QCoro::Task<bool> confirmProfileSwitch(QPointer<QWidget> context, QString targetId,
                                           std::optional<Profile> knownSource = std::nullopt);
    // Makes the target active once the rule allows it; false when refused.
    QCoro::Task<bool> activate(QPointer<QWidget> context, QString targetId,
                               std::optional<Profile> knownSource = std::nullopt);
    // Whether the active profile may change from `before` to `after` (raising a
    // restricted active profile to an unrestricted level asks for the PIN).
    QCoro::Task<bool> confirmRestrictionLift(QPointer<QWidget> context, Profile before, Profile after);

    // Tests replace the PIN sheet; nullptr restores it.
    void setPinVerifier(PinVerifier verifier);

private:
    QCoro::Task<bool> askPin(QPointer<QWidget> context);

    PinVerifier m_verifier;
    std::optional<QString> m_grantedTarget;
};

ProfileSwitchGate &appProfileSwitchGate();

}
