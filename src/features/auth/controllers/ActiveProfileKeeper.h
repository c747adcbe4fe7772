#pragma once

#include "core/account/KidsLock.h"

#include <QCoroTask>

namespace zel {

class AuthRepository;
class KeyValueStore;

// Each account starts on the profile it last watched as (kActiveProfileByAccountKey).
// Adopts the current account's remembered profile at once (before anything is asked for
// it), then remembers every change of the active profile and adopts the remembered one
// of each account that signs in. A remembered profile is checked against the account's
// list in the background (replaceUnlistedActiveProfile). An account whose kids lock no
// copy could vouch for (isKidsLockUntrusted) starts on no profile, sending no profile id,
// until its list names the profile to open: the remembered one when it is a kids profile,
// else the first kids profile; only an account without one opens an adult profile.
void keepActiveProfilePerAccount(KeyValueStore &preferences, AuthRepository &auth);

// When the list no longer holds the active profile: while an exit PIN is set, the first
// restricted profile listed takes over, or, with none listed, the unknown id stays (every
// check counts it as restricted, so leaving it asks for the PIN); without a PIN the first
// listed profile does. A list that cannot be read changes nothing.
QCoro::Task<void> replaceUnlistedActiveProfile();

}
