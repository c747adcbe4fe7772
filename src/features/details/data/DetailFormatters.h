#pragma once

#include "core/l10n/DurationFormatting.h"

#include <QString>
#include <optional>

namespace zel {

// The title without a leading "<artist> - " (or —, –, :, ·), compared case-insensitively;
// unchanged when nothing would be left.
QString displayTrackTitle(const QString &title, const std::optional<QString> &artistName);
// The trimmed id when it is a lower-case slug (a-z, 0-9, "_", "-"), else nothing.
std::optional<QString> decodeMediaSlug(const QString &raw);
// The artist ids that artist routes and deep links accept: the same check.
std::optional<QString> resolveArtistId(const QString &raw);

}
