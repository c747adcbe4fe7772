/*
 * Converts doubles to integers, UTC times and fractions, checking the range before each cast.
 * Seconds pass through the millisecond conversion, so both units share one range check.
 */
#include "NumberRange.h"

#include <algorithm>
#include <cmath>

namespace zel {

namespace {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59.999Z.
constexpr double kEarliestEpochMs = -62'135'596'800'000.0;
constexpr double kLatestEpochMs = 253'402'300'799'999.0;

}

std::optional<qint64> wholeInt64(double value)
{
    const double whole = std::trunc(value);
    // 2^63 is exact as a double; every double below it converts.
    constexpr double kTwoTo63 = 9'223'372'036'854'775'808.0;
    // The bounds differ because a qint64 holds -2^63 but not 2^63.
    if (!std::isfinite(whole) || whole >= kTwoTo63 || whole < -kTwoTo63)
        return std::nullopt;
    return static_cast<qint64>(whole);
}

std::optional<QDateTime> utcFromEpochMs(double milliseconds)
{
    // Written as a negated test so that NaN, which fails every comparison, is rejected too.
    if (!(milliseconds >= kEarliestEpochMs && milliseconds <= kLatestEpochMs))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::trunc(milliseconds)), Qt::UTC);
}

std::optional<QDateTime> utcFromEpochSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    return utcFromEpochMs(seconds * 1000.0);
}

double clampedFraction(double value)
{
    // std::clamp would hand NaN back unchanged, since it compares neither below 0 nor above 1.
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, 0.0, 1.0);
}

}
