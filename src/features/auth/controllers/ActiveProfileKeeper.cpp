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

void adoptRememberedProfile(const KeyValueStore &preferences, const QString &account)
{
    const QString remembered = rememberedProfiles(preferences).value(account).toString();
    if (remembered.isEmpty() || remembered == activeProfileId().value())
        return;
    switchActiveProfile(remembered, ViewerChangeKind::signIn);
    startReportingFailure(replaceUnlistedActiveProfile(), QStringLiteral("remembered profile check"));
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
    adoptRememberedProfile(preferences, *account);
    QObject::connect(&activeProfileId(), &ChangeNotifier::changed, &auth, [&preferences, account] {
        QJsonObject remembered = rememberedProfiles(preferences);
        remembered.insert(*account, activeProfileId().value());
        preferences.setValue(QString::fromLatin1(kActiveProfileByAccountKey), remembered);
        emit kidsLockChanges().changed();
    });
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
