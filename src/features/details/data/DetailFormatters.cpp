#include "DetailFormatters.h"

#include "core/l10n/NumberFormatting.h"
#include "l10n/AppLocalizations.h"

#include <QRegularExpression>
#include <algorithm>

namespace zel {
namespace {

struct DurationParts {
    qint64 hours;
    qint64 minutes;
    qint64 seconds;
};

DurationParts splitDuration(std::chrono::microseconds duration)
{
    // A negative length from the service shows as none rather than "-1:-1".
    const qint64 totalSeconds = std::max<qint64>(std::chrono::duration_cast<std::chrono::seconds>(duration).count(), 0);
    return {totalSeconds / 3600, (totalSeconds / 60) % 60, totalSeconds % 60};
}

QString trimmedStart(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

}

QString formatTrackDuration(std::chrono::microseconds duration, const AppLocalizations &l10n)
{
    return formatClockDuration(duration, l10n);
}

QString formatVideoDuration(std::chrono::microseconds duration, const AppLocalizations &l10n)
{
    const DurationParts parts = splitDuration(duration);
    const auto digits = [&l10n](qint64 value) { return localizeDigitsForLocale(QString::number(value), l10n.localeName); };
    if (parts.hours > 0 && parts.minutes > 0)
        return l10n.detailVideoDurationHoursMinutes(digits(parts.hours), digits(parts.minutes));
    if (parts.hours > 0)
        return l10n.detailVideoDurationHours(digits(parts.hours));
    return l10n.detailVideoDurationMinutes(digits(parts.minutes));
}

QString displayTrackTitle(const QString &title, const std::optional<QString> &artistName)
{
    if (!artistName || artistName->isEmpty())
        return title;
    const QString start = trimmedStart(title);
    if (!start.toLower().startsWith(artistName->toLower()))
        return title;
    const QString rest = trimmedStart(start.mid(artistName->size()));
    if (rest.isEmpty())
        return title;
    for (const QString &separator : {QStringLiteral("-"), QStringLiteral("—"), QStringLiteral("–"), QStringLiteral(":"),
                                    QStringLiteral("·")}) {
        if (rest.startsWith(separator)) {
            const QString remainder = rest.mid(separator.size()).trimmed();
            return remainder.isEmpty() ? title : remainder;
        }
    }
    return title;
}

std::optional<QString> decodeMediaSlug(const QString &raw)
{
    static const QRegularExpression slug(QStringLiteral("^[a-z0-9_-]+$"));
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty() || !slug.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> resolveArtistId(const QString &raw) { return decodeMediaSlug(raw); }

}
