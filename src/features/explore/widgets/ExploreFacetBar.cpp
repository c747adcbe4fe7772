/*
 * Turns the facets set in a results filter into a row of removable chips, with a button that
 * clears them together. The constructor walks a fixed list of keys, skips the unset ones through
 * facetBarIsSet and takes the text from chipValue. The bar does not change its own state: removing
 * a chip or clearing builds a new filter and passes it to the apply callback, and a new bar is
 * needed to show the result. The label and clearing helpers also serve the filter sheet.
 */
#include "ExploreFacetBar.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/ContentLabels.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "core/widgets/pages/ChipStripScroll.h"
#include "core/widgets/pages/MouseDragScroll.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QScrollArea>

namespace zel {

namespace {

// A tag field holds several values in one comma-separated string. Each part is localized on its
// own and the parts are rejoined with the language's separator; an unset field gives an empty
// string.
QString facetBarJoined(const std::optional<QString> &raw)
{
    const AppLocalizations &l10n = appLocalizations();
    QStringList parts = raw.value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &part : parts)
        part = localizedTag(part, l10n);
    return parts.join(l10n.detailListSeparator);
}

// At most one comparison is true, so one facet is cleared and the rest are carried over. An
// unknown key changes nothing.
ExploreResultsFilter facetBarCleared(const ExploreResultsFilter &filter, const QString &key)
{
    ExploreResultsFilter::Changes changes;
    changes.clearFGenre = key == QLatin1String("genre");
    changes.clearFMood = key == QLatin1String("mood");
    changes.clearFCountry = key == QLatin1String("country");
    changes.clearFLanguage = key == QLatin1String("language");
    changes.clearFArtist = key == QLatin1String("artist");
    changes.clearFYear = key == QLatin1String("year");
    // The rating is one chip over two fields, so removing it has to clear both ends.
    changes.clearFRatingMin = changes.clearFRatingMax = key == QLatin1String("rating");
    return filter.copyWith(changes);
}

// Rating counts as set when either end is present. The other facets must also be non-empty, and an
// unknown key gives index -1 and reads as not set.
bool facetBarIsSet(const ExploreResultsFilter &filter, const QString &key)
{
    if (key == QLatin1String("rating"))
        return filter.fRatingMin || filter.fRatingMax;
    // This array and the key list below are matched by position, so "country" at index 2 reads
    // fCountry. Reordering one means reordering the other.
    const std::optional<QString> *fields[] = {&filter.fGenre,   &filter.fMood,   &filter.fCountry,
                                              &filter.fLanguage, &filter.fArtist, &filter.fYear};
    static const QStringList keys{QStringLiteral("genre"),    QStringLiteral("mood"),   QStringLiteral("country"),
                                  QStringLiteral("language"), QStringLiteral("artist"), QStringLiteral("year")};
    const auto index = keys.indexOf(key);
    return index >= 0 && fields[index]->has_value() && !(*fields[index])->isEmpty();
}

}

QString exploreFacetLabel(const QString &key)
{
    const AppLocalizations &l10n = appLocalizations();
    const QHash<QString, QString> labels{
        {QStringLiteral("genre"), l10n.exploreGenre},      {QStringLiteral("mood"), l10n.exploreMood},
        {QStringLiteral("country"), l10n.exploreCountry},  {QStringLiteral("language"), l10n.exploreLanguage},
        {QStringLiteral("artist"), l10n.exploreArtist},    {QStringLiteral("year"), l10n.exploreYear},
        {QStringLiteral("rating"), l10n.exploreRating}};
    return labels.value(key, key);
}

ExploreResultsFilter ExploreFacetBar::clearAllFacets(const ExploreResultsFilter &filter)
{
    // Designated initializers must follow the order in which the members are declared, so these
    // cannot be freely rearranged.
    return filter.copyWith({.clearFGenre = true,
                            .clearFMood = true,
                            .clearFCountry = true,
                            .clearFArtist = true,
                            .clearFYear = true,
                            .clearFRatingMin = true,
                            .clearFRatingMax = true,
                            .clearFLanguage = true});
}

QString ExploreFacetBar::chipValue(const ExploreResultsFilter &filter, const QString &key)
{
    if (key == QLatin1String("genre") || key == QLatin1String("mood"))
        return facetBarJoined(key == QLatin1String("genre") ? filter.fGenre : filter.fMood);
    if (key == QLatin1String("country") || key == QLatin1String("language"))
        return facetBarJoined(key == QLatin1String("country") ? filter.fCountry : filter.fLanguage);
    // The filter stores the artist as an id and carries no name, so the chip shows the general
    // word for artist.
    if (key == QLatin1String("artist"))
        return appLocalizations().exploreArtist;
    if (key == QLatin1String("year"))
        return filter.fYear.value_or(QString());
    // Any key not handled above is read as the rating. From 6 and 8 comes "6-8", from a lone
    // minimum of 7.5 "7.5+", from a lone maximum of 8 "≤8".
    if (filter.fRatingMin && filter.fRatingMax)
        return *filter.fRatingMin + QLatin1Char('-') + *filter.fRatingMax;
    if (filter.fRatingMin)
        return *filter.fRatingMin + QLatin1Char('+');
    return QStringLiteral("≤") + filter.fRatingMax.value_or(QString());
}

ExploreFacetBar::ExploreFacetBar(const ExploreResultsFilter &filter, Apply onApply, std::function<void()> onOpenSheet,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("explore-facet-bar"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // With no facet in use the bar collapses to zero height and builds neither chips nor a clear
    // button.
    if (filter.activeFacetCount() == 0) {
        setFixedHeight(0);
        return;
    }
    const AppLocalizations &l10n = appLocalizations();
    auto *row = new QWidget;
    auto *chips = new QHBoxLayout(row);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(ExploreFacetBarTokens::gap);
    for (const QString &key : {QStringLiteral("genre"), QStringLiteral("mood"), QStringLiteral("country"),
                              QStringLiteral("language"), QStringLiteral("artist"), QStringLiteral("year"),
                              QStringLiteral("rating")}) {
        if (!facetBarIsSet(filter, key))
            continue;
        const QString value = chipValue(filter, key);
        auto *chip = new AppChip(value, row);
        chip->setObjectName(QStringLiteral("explore-facet-chip-") + key);
        chip->setSelected(true);
        chip->setAccessibleName(exploreFacetLabel(key) + QStringLiteral(": ") + value);
        chip->setToolTip(QString(l10n.exploreFacetRemove).arg(value));
        chip->setOnPressed(onOpenSheet);
        // Each handler holds its own copy of the filter, the one the bar was built from, so it
        // works without reaching back into the bar.
        chip->setOnRemove([onApply, filter, key] { onApply(facetBarCleared(filter, key)); });
        SectionFocusItem::tag(chip, key);
        chips->addWidget(chip);
    }
    auto *clear = new AppTextButton(l10n.exploreClearAll, row);
    clear->setObjectName(QStringLiteral("explore-facet-clear"));
    clear->setOnPressed([onApply, filter] { onApply(clearAllFacets(filter)); });
    SectionFocusItem::tag(clear, QStringLiteral("clear"));
    chips->addWidget(clear);
    chips->addStretch(1);
    QScrollArea *scroll = chipStripScroll(row, QStringLiteral("explore-facet-bar-row"), this);
    // The height is read after the chips have been added, since the row's size hint depends on
    // them.
    scroll->setFixedHeight(row->sizeHint().height());
    enableMouseDragScroll(scroll);
    SectionFocusScope::attach(row, QStringLiteral("explore:facets"));
    outer->addWidget(scroll);
}

}
