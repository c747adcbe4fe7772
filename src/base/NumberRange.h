#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <optional>

namespace zel {

// Numbers read from the network or a file are checked before they become integers or
// times: casting a double outside the target's range is undefined, and Qt multiplies
// seconds into milliseconds without looking.

// The whole part of a finite number that a qint64 holds; nothing otherwise.
std::optional<qint64> wholeInt64(double value);

// A time given in milliseconds or seconds since the epoch, in UTC, within the years 1 to
// 9999 (what Qt formats and compares without overflow); nothing otherwise.
std::optional<QDateTime> utcFromEpochMs(double milliseconds);
std::optional<QDateTime> utcFromEpochSeconds(double seconds);

// A fraction read from a store, held within 0 and 1 (anything not a number is 0).
double clampedFraction(double value);

}
