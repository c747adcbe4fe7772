/*
 * Renders media lengths in two styles, a clock text for tracks and a worded text for videos. Both
 * split the length into hours, minutes and seconds through the same helper, then pass the numbers
 * through digit localisation.
 */
#include "DurationFormatting.h"

#include "NumberFormatting.h"
#include "l10n/AppLocalizations.h"

#include <algorithm>

namespace zel {
namespace {

struct DurationParts {
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
};

// Fractions of a second are cut, not rounded. 3725 seconds gives 3725 / 3600 = 1 hour, 62 % 60 = 2
// minutes and 5 seconds.
DurationParts splitDuration(std::chrono::microseconds duration)
{
    // A negative length from the service shows as none rather than "-1:-1".
    const qint64 totalSeconds = std::max<qint64>(std::chrono::duration_cast<std::chrono::seconds>(duration).count(), 0);
    return {totalSeconds / 3600, (totalSeconds / 60) % 60, totalSeconds % 60};
}

QString twoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}

QString formatTrackDuration(std::chrono::microseconds duration, const AppLocalizations &l10n)
{
    const DurationParts parts = splitDuration(duration);
    // The leading part stays unpadded and the later ones take two digits, so 187 seconds reads
    // "3:07".
    const QString text = parts.hours > 0
        ? QStringLiteral("%1:%2:%3").arg(QString::number(parts.hours), twoDigits(parts.minutes), twoDigits(parts.seconds))
        : QStringLiteral("%1:%2").arg(QString::number(parts.minutes), twoDigits(parts.seconds));
    return localizeDigitsForLocale(text, l10n.localeName);
}

QString formatVideoDuration(std::chrono::microseconds duration, const AppLocalizations &l10n)
{
    const DurationParts parts = splitDuration(duration);
    const auto digits = [&l10n](qint64 value) { return localizeDigitsForLocale(QString::number(value), l10n.localeName); };
    if (parts.hours > 0 && parts.minutes > 0)
        return l10n.detailVideoDurationHoursMinutes(digits(parts.hours), digits(parts.minutes));
    if (parts.hours > 0)
        return l10n.detailVideoDurationHours(digits(parts.hours));
    // Hours are zero from here on. A length of zero, which includes a clamped negative one, skips
    // this branch and reads as 0 in the minutes form.
    if (parts.minutes == 0 && parts.seconds > 0)
        return l10n.detailVideoDurationSeconds(digits(parts.seconds));
    return l10n.detailVideoDurationMinutes(digits(parts.minutes));
}

}
