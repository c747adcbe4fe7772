#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace zel {

class Episode;
class MediaItem;
struct AppLocalizations;
struct WatchHistoryEntry;

// An episode title the catalogue made up from its numbers ("S01E03", "s01e03 1080p").
bool isAutomaticEpisodeTitle(const QString &title);

// "Episode 3" for an automatic title, else "E1 — Pilot" (numbers in the language's digits).
QString episodeDisplayTitle(const Episode &episode, const AppLocalizations &l10n);

// What is left to watch: the entry's duration when known, else the title's source
// duration; the position is kept within 0…total, so the result is never negative.
// Nothing (nullopt) when no total is known.
std::optional<std::chrono::microseconds> remainingWatchTime(const WatchHistoryEntry &entry, const MediaItem &title);

// The continue banner's line: "1 hr 5 min left · Title", or the title alone when no
// total is known.
QString elapsedLabel(const WatchHistoryEntry &entry, const MediaItem &title, const AppLocalizations &l10n);

}
