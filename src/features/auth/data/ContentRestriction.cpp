/*
 * Judges whether an item is mature and strips the blocked items from plain lists, history,
 * sections and slides. The filters all ask isBlockedForProfile, which looks at the profile first
 * and at the item's maturity only when the profile is restricted or absent. Each builds a new list
 * in the original order, so the caller's list stays untouched.
 */
#include "ContentRestriction.h"

#include "core/models/HistoryEntry.h"
#include "core/models/MediaItem.h"
#include "core/models/MediaSection.h"
#include "core/models/SliderItem.h"

namespace zel {

bool isMatureContent(const MediaItem &item)
{
    if (const std::optional<ContentRating> &rating = item.contentRating()) {
        // Tested before the kids mark, so a rating that is both for kids and aged 18 still counts
        // as mature. A missing age reads as 0.
        if (rating->isAdultOnly() || rating->ageRating().value_or(0) >= 18)
            return true;
        if (rating->isForKids())
            return false;
        return !rating->contentAdvisory().value_or(QStringList()).isEmpty();
    }
    return item.isExplicit() || !item.advisories().isEmpty();
}

bool isBlockedForProfile(const MediaItem &item, const std::optional<Profile> &profile)
{
    // Without a profile the maturity test still applies, so nothing mature shows before one is
    // known.
    if (profile && !isRestrictedProfile(*profile))
        return false;
    return isMatureContent(item);
}

QList<MediaItem> filterItemsForProfile(const QList<MediaItem> &items, const std::optional<Profile> &profile)
{
    QList<MediaItem> kept;
    for (const MediaItem &item : items) {
        if (!isBlockedForProfile(item, profile))
            kept.append(item);
    }
    return kept;
}

QList<HistoryEntry> filterHistoryForProfile(const QList<HistoryEntry> &entries, const std::optional<Profile> &profile)
{
    QList<HistoryEntry> kept;
    for (const HistoryEntry &entry : entries) {
        if (!isBlockedForProfile(entry.item(), profile))
            kept.append(entry);
    }
    return kept;
}

QList<MediaSection> filterSectionsForProfile(const QList<MediaSection> &sections, const std::optional<Profile> &profile)
{
    QList<MediaSection> kept;
    for (const MediaSection &section : sections) {
        QList<MediaItem> items = filterItemsForProfile(section.items(), profile);
        // A section that arrived empty is dropped too. The kept one is rebuilt from the id, title
        // and remaining items.
        if (!items.isEmpty())
            kept.append(MediaSection(section.id(), section.title(), std::move(items)));
    }
    return kept;
}

QList<SliderItem> filterSlidersForProfile(const QList<SliderItem> &sliders, const std::optional<Profile> &profile)
{
    QList<SliderItem> kept;
    for (const SliderItem &slider : sliders) {
        // The null test must come first, as the second half dereferences the item.
        if (!slider.item() || !isBlockedForProfile(*slider.item(), profile))
            kept.append(slider);
    }
    return kept;
}

}
