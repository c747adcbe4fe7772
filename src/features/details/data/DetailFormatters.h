#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace zel {

struct AppLocalizations;

// "1:02:05" with an hour, else "3:07", in the language's digits.
QString formatTrackDuration(std::chrono::microseconds duration, const AppLocalizations &l10n);
// "2 hr 5 min", "2 hr" or "45 min" (seconds ignored), in the language's words and digits.
QString formatVideoDuration(std::chrono::microseconds duration, const AppLocalizations &l10n);
// The title without a leading "<artist> - " (or —, –, :, ·), compared case-insensitively;
// unchanged when nothing would be left.
QString displayTrackTitle(const QString &title, const std::optional<QString> &artistName);
// The trimmed id when it is a lower-case slug (a-z, 0-9, "_", "-"), else nothing.
std::optional<QString> decodeMediaSlug(const QString &raw);
// The artist ids that artist routes and deep links accept: the same check.
std::optional<QString> resolveArtistId(const QString &raw);

}
