#pragma once

#include "features/auth/data/Profile.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace zel {

// The one way to change the active profile. Leaving a restricted profile for an
// unrestricted one asks for the exit PIN when one is set; a profile or list that cannot
// be read counts as restricted for the one being left and unrestricted for the target.
// A PIN accepted by confirmProfileSwitch is a grant for one switch from the then active
// profile to that target, so the switcher and the profile page ask only once. The next
// activation uses it up; it lapses after a few seconds, when the active profile changes
// another way, or when its page drops it.
class ProfileSwitchGate {
public:
    // Asks for the PIN over the context; true when it was accepted.
    using PinVerifier = std::function<QCoro::Task<bool>(QPointer<QWidget> context)>;

    ProfileSwitchGate();
    ~ProfileSwitchGate();
    ProfileSwitchGate(const ProfileSwitchGate &) = delete;
    ProfileSwitchGate &operator=(const ProfileSwitchGate &) = delete;

    // Whether the switch may go ahead. knownSource replaces the active profile's listed
    // entry (the profile being deleted is no longer listed). A context gone before the
    // PIN could be asked refuses.
    QCoro::Task<bool> confirmProfileSwitch(QPointer<QWidget> context, QString targetId,
                                           std::optional<Profile> knownSource = std::nullopt);
    // Makes the target active once the rule allows it; false when refused.
    QCoro::Task<bool> activate(QPointer<QWidget> context, QString targetId,
                               std::optional<Profile> knownSource = std::nullopt);

    // Whether the active profile may create, edit or delete profiles or sign devices out:
    // a restricted one (or one that cannot be read) asks for the exit PIN as leaving it does.
    QCoro::Task<bool> confirmAccountChange(QPointer<QWidget> context);

    // Forgets a grant not used: the page it was given for failed or was left.
    void dropGrant();

    // Tests replace the PIN sheet; nullptr restores it.
    void setPinVerifier(PinVerifier verifier);

private:
    QCoro::Task<bool> askPin(QPointer<QWidget> context);

    struct Grant {
        QString source;
        QString target;
        // On the monotonic clock: setting the wall clock back must not keep it alive.
        std::chrono::milliseconds expiresAt{0};
    };

    bool holdsGrantFor(const QString &targetId) const;

    PinVerifier m_verifier;
    std::optional<Grant> m_grant;
    QMetaObject::Connection m_grantWatch;
};

ProfileSwitchGate &appProfileSwitchGate();

}
