#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace zel {

class Clock;
class KeyValueStore;

enum class PinAttemptStatus { success, incorrect, lockedOut };

struct PinAttemptResult {
    PinAttemptStatus status = PinAttemptStatus::incorrect;
    // For lockedOut: how long the lock still lasts.
    std::optional<std::chrono::milliseconds> remaining;

    bool operator==(const PinAttemptResult &) const = default;
};

// Four ASCII digits.
bool isValidProfilePin(const QString &pin);

// The installation's one exit PIN: a salted SHA-256 in the preferences, with counted
// failures and growing lock-outs (30 s from the 5th failure in a row, doubling to 240 s,
// then 300 s).
class ProfilePinRepository {
public:
    static constexpr auto kHashKey = "auth.profile_switch_pin_hash";
    static constexpr auto kSaltKey = "auth.profile_switch_pin_salt";
    static constexpr auto kAttemptsKey = "auth.profile_switch_pin_attempts";
    static constexpr auto kLockUntilKey = "auth.profile_switch_pin_lock_until";
    static constexpr int kFreeAttempts = 4;

    ProfilePinRepository(KeyValueStore &preferences, Clock &clock);

    bool hasPin() const;
    // Throws std::invalid_argument "pin: must be a 4-digit numeric PIN" for anything
    // else. Salt, hash and the reset of the counter and lock are one write.
    void setPin(const QString &pin);
    void clearPin();
    // Whether the text matches the stored PIN; false without one.
    bool verifyPin(const QString &pin) const;
    // How long the lock-out still lasts. One this process runs is timed on the monotonic
    // clock, whatever the wall clock is set to; one met first in the preferences (after a
    // restart) ends at its stored time, but no later than one lock-out from now.
    std::optional<std::chrono::milliseconds> lockRemaining();
    PinAttemptResult attemptPin(const QString &pin);

private:
    KeyValueStore &m_preferences;
    Clock &m_clock;
};

// The same over the app's preferences and clock.
bool hasProfileSwitchPin();
void setProfileSwitchPin(const QString &pin);
void clearProfileSwitchPin();
std::optional<std::chrono::milliseconds> profileSwitchPinLockRemaining();
PinAttemptResult attemptProfileSwitchPin(const QString &pin);

}
