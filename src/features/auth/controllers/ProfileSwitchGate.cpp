/*
 * Asks for the PIN before a restricted profile is left for an unrestricted one, or before the
 * account is changed. confirmProfileSwitch can run ahead of the actual switch: an accepted PIN
 * leaves a short grant tied to that source and target, which a following activate uses up instead
 * of asking again. Without a matching grant, activate runs the confirmation itself and then
 * switches. Only activate changes the active profile.
 */
#include "ProfileSwitchGate.h"

#include "base/MonotonicClock.h"
#include "base/ProcessServices.h"
#include "core/account/ProfilePinRepository.h"
#include "core/data/ActiveProfile.h"
#include "core/data/ViewerChange.h"
#include "core/widgets/pin/ProfilePinSheet.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/ProfileRepository.h"

#include <QWidget>

namespace zel {
namespace {

// Long enough for the page the switcher opens to load the profile list, too short for a
// later visit (Back, history, a deep link) to find the grant still there.
constexpr std::chrono::milliseconds kGrantLifetime = std::chrono::seconds(10);

std::optional<Profile> listedProfile(const QList<Profile> &profiles, const QString &id)
{
    for (const Profile &profile : profiles) {
        if (profile.id == id)
            return profile;
    }
    return std::nullopt;
}

// Whether leaving the active profile for the target needs the exit PIN. Without a list
// (it failed), or without a listed entry, the one left counts as restricted and the
// target as unrestricted.
bool switchLeavesRestriction(const std::optional<QList<Profile>> &profiles, const QString &activeId,
                             const QString &targetId, const std::optional<Profile> &knownSource)
{
    std::optional<Profile> source = knownSource;
    std::optional<Profile> target;
    if (profiles) {
        if (!source)
            source = listedProfile(*profiles, activeId);
        target = listedProfile(*profiles, targetId);
    }
    // Restricted to unrestricted asks; restricted to restricted and any switch from an
    // unrestricted profile do not. With no list and no known source both values are true, so a
    // failed load leads to the PIN.
    const bool leavingRestricted = !source || isRestrictedProfile(*source);
    const bool enteringUnrestricted = !target || !isRestrictedProfile(*target);
    return leavingRestricted && enteringUnrestricted;
}

QCoro::Task<std::optional<QList<Profile>>> listProfilesOrNothing()
{
    try {
        co_return co_await appProfileRepository().list();
    } catch (const AppException &) {
        // An AppException becomes "no list", which the callers treat as the stricter case; other
        // exceptions pass through.
        co_return std::nullopt;
    }
}

QCoro::Task<bool> verifyWithSheet(QPointer<QWidget> context) { return ProfilePinSheet::verify(context); }

}

ProfileSwitchGate::ProfileSwitchGate() : m_verifier(verifyWithSheet) {}

// The watch connection captures this and has no receiver object to end it, so it must be cut here.
ProfileSwitchGate::~ProfileSwitchGate() { dropGrant(); }

void ProfileSwitchGate::setPinVerifier(PinVerifier verifier)
{
    // An empty verifier brings the PIN sheet back.
    m_verifier = verifier ? std::move(verifier) : PinVerifier(verifyWithSheet);
}

QCoro::Task<bool> ProfileSwitchGate::askPin(QPointer<QWidget> context)
{
    if (!hasProfileSwitchPin())
        co_return true;
    // The widget may have been destroyed while the profile list was loading; with nowhere to ask,
    // the answer is no.
    if (!context)
        co_return false;
    QCoro::Task<bool> asking = m_verifier(context);
    co_return co_await std::move(asking);
}

QCoro::Task<bool> ProfileSwitchGate::confirmProfileSwitch(QPointer<QWidget> context, QString targetId,
                                                          std::optional<Profile> knownSource)
{
    // Read before the first wait, so the check and the grant both speak of the profile that was
    // active when the switch was asked for.
    const QString activeId = activeProfileId().value();
    if (targetId == activeId)
        co_return true;
    const std::optional<QList<Profile>> profiles = co_await listProfilesOrNothing();
    if (!switchLeavesRestriction(profiles, activeId, targetId, knownSource))
        co_return true;
    if (!hasProfileSwitchPin())
        co_return true;
    QCoro::Task<bool> asking = askPin(context);
    const bool accepted = co_await std::move(asking);
    // Clears an earlier grant together with its watch; overwriting m_grantWatch alone would leave
    // the old connection running.
    dropGrant();
    if (accepted) {
        // Reached only after askPin, so switches that needed no PIN leave no grant.
        m_grant = Grant{activeId, targetId, monotonicNow() + kGrantLifetime};
        m_grantWatch = QObject::connect(&activeProfileId(), &ChangeNotifier::changed, [this] { dropGrant(); });
    }
    co_return accepted;
}

QCoro::Task<bool> ProfileSwitchGate::activate(QPointer<QWidget> context, QString targetId,
                                              std::optional<Profile> knownSource)
{
    if (targetId == activeProfileId().value())
        co_return true;
    bool granted = holdsGrantFor(targetId);
    // A grant serves one attempt, so it is read first and dropped even when it was for another
    // target.
    dropGrant();
    if (!granted) {
        QCoro::Task<bool> confirming = confirmProfileSwitch(context, targetId, std::move(knownSource));
        granted = co_await std::move(confirming);
    }
    // confirmProfileSwitch may just have left a grant for this very switch; it is spent here
    // rather than kept for a later one.
    dropGrant();
    if (!granted)
        co_return false;
    switchActiveProfile(targetId);
    co_return true;
}

QCoro::Task<bool> ProfileSwitchGate::confirmAccountChange(QPointer<QWidget> context)
{
    if (!hasProfileSwitchPin())
        co_return true;
    const std::optional<QList<Profile>> profiles = co_await listProfilesOrNothing();
    const std::optional<Profile> active =
        profiles ? listedProfile(*profiles, activeProfileId().value()) : std::nullopt;
    // Only a profile found in the list and unrestricted skips the PIN; a failed list or an
    // unlisted profile asks.
    if (active && !isRestrictedProfile(*active))
        co_return true;
    QCoro::Task<bool> asking = askPin(context);
    co_return co_await std::move(asking);
}

void ProfileSwitchGate::dropGrant()
{
    QObject::disconnect(m_grantWatch);
    m_grant.reset();
}

bool ProfileSwitchGate::holdsGrantFor(const QString &targetId) const
{
    // The source is compared as well, so a PIN given for leaving one profile does not serve
    // another. A grant made at second 100 holds until just before second 110.
    return m_grant && m_grant->target == targetId && m_grant->source == activeProfileId().value()
           && monotonicNow() < m_grant->expiresAt;
}

ProfileSwitchGate &appProfileSwitchGate()
{
    return ProcessServices::get([] { return std::make_unique<ProfileSwitchGate>(); });
}

}
