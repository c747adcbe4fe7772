#include "KidsLock.h"

#include "base/ChangeNotifier.h"
#include "base/ProcessServices.h"
#include "ProfilePinRepository.h"

namespace zel {

QStringList kidsLockKeys()
{
    return {QString::fromLatin1(ProfilePinRepository::kHashKey), QString::fromLatin1(ProfilePinRepository::kSaltKey),
            QString::fromLatin1(ProfilePinRepository::kAttemptsKey),
            QString::fromLatin1(ProfilePinRepository::kLockUntilKey), QString::fromLatin1(kActiveProfileByAccountKey)};
}

ChangeNotifier &kidsLockChanges()
{
    return ProcessServices::get([] { return std::make_unique<ChangeNotifier>(); });
}

}
