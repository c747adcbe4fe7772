#pragma once

#include "Profile.h"

#include <QList>
#include <optional>

namespace zel {

class HistoryEntry;
class MediaItem;
class MediaSection;
class SliderItem;

// Whether an item is for adults: by its content rating when it has one (adult only,
// age 18 or more, not for kids with advisories), else by its explicit mark and its own
// advisories.
bool isMatureContent(const MediaItem &item);
// A known unrestricted profile sees everything; a restricted or unknown one no mature item.
bool isBlockedForProfile(const MediaItem &item, const std::optional<Profile> &profile);

// The lists a profile may see, in their order. Sections left without items are dropped;
// slides without an item stay.
QList<MediaItem> filterItemsForProfile(const QList<MediaItem> &items, const std::optional<Profile> &profile);
QList<HistoryEntry> filterHistoryForProfile(const QList<HistoryEntry> &entries, const std::optional<Profile> &profile);
QList<MediaSection> filterSectionsForProfile(const QList<MediaSection> &sections, const std::optional<Profile> &profile);
QList<SliderItem> filterSlidersForProfile(const QList<SliderItem> &sliders, const std::optional<Profile> &profile);

}
