/*
 * Builds the labels for episodes and half-watched titles. Episode labels turn on whether the
 * catalogue's title is just a season and episode code. The time-left line rests on
 * remainingWatchTime, whose nullopt makes elapsedLabel fall back to the bare title.
 */
#include "VideoTitles.h"

#include "core/history/WatchHistoryEntry.h"
#include "core/l10n/NumberFormatting.h"
#include "core/models/Episode.h"
#include "core/models/MediaItem.h"
#include "features/details/data/DetailFormatters.h"
#include "l10n/AppLocalizations.h"

#include <QRegularExpression>
#include <algorithm>

namespace zel {

bool isAutomaticEpisodeTitle(const QString &title)
{
    // Both anchors make the whole trimmed title count: "S01E03 Pilot" and "S01E100" fail the match
    // and are shown as real titles.
    static const QRegularExpression automatic(QStringLiteral("^S\\d{2}E\\d{2}(\\s+\\d+p)?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    return automatic.match(title.trimmed()).hasMatch();
}

QString episodeDisplayTitle(const Episode &episode, const AppLocalizations &l10n)
{
    const QString number = localizeDigits(QString::number(episode.episodeNumber()), l10n);
    if (isAutomaticEpisodeTitle(episode.title()))
        return l10n.detailEpisodeNumbered(number);
    return l10n.detailEpisodeTitled(number, episode.title());
}

std::optional<std::chrono::microseconds> remainingWatchTime(const WatchHistoryEntry &entry, const MediaItem &title)
{
    using namespace std::chrono;
    microseconds total = milliseconds(std::max<qint64>(entry.durationMs, 0));
    if (total.count() <= 0 && title.source())
        total = title.source()->duration();
    if (total.count() <= 0)
        return std::nullopt;
    // The early return above leaves total positive, as std::clamp needs its upper bound not below
    // the lower. With a 60-minute total, a stored position of 75 minutes leaves 0 and a negative
    // one leaves 60.
    const microseconds position = std::clamp<microseconds>(milliseconds(entry.positionMs), microseconds{0}, total);
    return total - position;
}

QString elapsedLabel(const WatchHistoryEntry &entry, const MediaItem &title, const AppLocalizations &l10n)
{
    const std::optional<std::chrono::microseconds> remaining = remainingWatchTime(entry, title);
    if (!remaining)
        return title.title();
    return l10n.detailTimeLeft(formatVideoDuration(*remaining, l10n), title.title());
}

}
