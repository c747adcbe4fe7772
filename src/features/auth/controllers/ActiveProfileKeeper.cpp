#include "ActiveProfileKeeper.h"

#include "base/AppException.h"
#include "base/ChangeNotifier.h"
#include "core/account/ProfilePinRepository.h"
#include "core/data/ActiveProfile.h"
#include "core/data/ViewerChange.h"
#include "core/storage/KeyValueStore.h"
#include "core/utils/UncaughtErrors.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "features/auth/data/Profile.h"
#include "features/auth/data/ProfileRepository.h"

#include <QJsonObject>
#include <algorithm>
#include <memory>

namespace zel {
namespace {

QString accountOf(const AuthRepository &auth)
{
    const std::optional<Session> &session = auth.currentSession();
    return session ? session->userId : QString();
}

QJsonObject rememberedProfiles(const KeyValueStore &preferences)
{
    return preferences.value(QString::fromLatin1(kActiveProfileByAccountKey)).value_or(QJsonValue()).toObject();
}

QCoro::Task<void> chooseProfileAfterUntrustedLock(QString account, QString remembered);

void adoptRememberedProfile(const KeyValueStore &preferences, const QString &account)
{
    const QString remembered = rememberedProfiles(preferences).value(account).toString();
    if (isKidsLockUntrusted(account)) {
        // No profile id is sent (an empty one sends none) until the list has told which
        // kids profile to open; leaving this state for an adult profile asks for the PIN.
        activeProfileId().setValue(QString());
        startReportingFailure(chooseProfileAfterUntrustedLock(account, remembered),
                              QStringLiteral("profile choice after an untrusted kids lock"));
        return;
    }
    if (remembered.isEmpty() || remembered == activeProfileId().value())
        return;
    switchActiveProfile(remembered, ViewerChangeKind::signIn);
    startReportingFailure(replaceUnlistedActiveProfile(), QStringLiteral("remembered profile check"));
}

std::optional<Profile> listedProfile(const QList<Profile> &profiles, const QString &id)
{
    const auto found = std::find_if(profiles.begin(), profiles.end(), [&id](const Profile &p) { return p.id == id; });
    return found == profiles.end() ? std::nullopt : std::optional(*found);
}

// The remembered profile when it is a kids profile, else the first kids profile listed;
// with none, the account has no kids profile to keep: the remembered or first one.
std::optional<QString> profileAfterUntrustedLock(const QList<Profile> &profiles, const QString &remembered)
{
    const std::optional<Profile> rememberedProfile = listedProfile(profiles, remembered);
    if (rememberedProfile && isRestrictedProfile(*rememberedProfile))
        return remembered;
    const auto kids = std::find_if(profiles.begin(), profiles.end(), isRestrictedProfile);
    if (kids != profiles.end())
        return kids->id;
    if (rememberedProfile)
        return remembered;
    return profiles.isEmpty() ? std::nullopt : std::optional(profiles.first().id);
}

// A list that cannot be read leaves no profile active: every check counts it as
// restricted, and the next start tries again.
QCoro::Task<void> chooseProfileAfterUntrustedLock(QString account, QString remembered)
{
    QList<Profile> profiles;
    try {
        profiles = co_await appProfileRepository().list();
    } catch (const AppException &) {
        co_return;
    }
    if (!activeProfileId().value().isEmpty() || !isKidsLockUntrusted(account))
        co_return; // chosen meanwhile, through the switch gate
    if (const std::optional<QString> choice = profileAfterUntrustedLock(profiles, remembered))
        activeProfileId().setValue(*choice);
}

std::optional<QString> successorOf(const QList<Profile> &profiles)
{
    if (!hasProfileSwitchPin())
        return profiles.isEmpty() ? std::nullopt : std::optional(profiles.first().id);
    for (const Profile &profile : profiles) {
        if (isRestrictedProfile(profile))
            return profile.id;
    }
    return std::nullopt;
}

}

void keepActiveProfilePerAccount(KeyValueStore &preferences, AuthRepository &auth)
{
    const auto account = std::make_shared<QString>(accountOf(auth));
    QObject::connect(&activeProfileId(), &ChangeNotifier::changed, &auth, [&preferences, account] {
        // None chosen yet is nothing to remember. A profile chosen after an untrusted
        // lock is the lock's again, and so kept in every copy even when it is the one
        // the files named.
        const QString chosen = activeProfileId().value();
        if (chosen.isEmpty())
            return;
        const bool wasUntrusted = isKidsLockUntrusted(*account);
        forgetUntrustedKidsLock(*account);
        QJsonObject remembered = rememberedProfiles(preferences);
        if (remembered.value(*account).toString() == chosen && !wasUntrusted)
            return;
        remembered.insert(*account, chosen);
        preferences.setValue(QString::fromLatin1(kActiveProfileByAccountKey), remembered);
        emit kidsLockChanges().changed();
    });
    adoptRememberedProfile(preferences, *account);
    QObject::connect(&auth, &AuthRepository::authState, &auth, [&preferences, &auth, account] {
        if (accountOf(auth) == *account)
            return;
        *account = accountOf(auth);
        adoptRememberedProfile(preferences, *account);
    });
}

QCoro::Task<void> replaceUnlistedActiveProfile()
{
    const QString checked = activeProfileId().value();
    QList<Profile> profiles;
    try {
        profiles = co_await appProfileRepository().list();
    } catch (const AppException &) {
        co_return;
    }
    if (activeProfileId().value() != checked)
        co_return;
    for (const Profile &profile : profiles) {
        if (profile.id == checked)
            co_return;
    }
    if (const std::optional<QString> successor = successorOf(profiles))
        switchActiveProfile(*successor);
}

}
