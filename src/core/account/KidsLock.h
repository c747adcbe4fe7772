#pragma once

#include <QStringList>

namespace zel {

class ChangeNotifier;

// The profile each account last watched as, one id per account ("" for none: sample mode
// and guests), so that a restart does not leave a kids profile for the adult one.
inline constexpr auto kActiveProfileByAccountKey = "profile.active_by_account";

// The preferences that make the kids lock: the exit PIN's verifier with its counted
// failures, and the profile each account last watched as.
QStringList kidsLockKeys();

// Tells the copies of the kids lock kept elsewhere that its preferences were written.
ChangeNotifier &kidsLockChanges();

}
