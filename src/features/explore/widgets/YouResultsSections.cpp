/*
 * Builds a row of section chips and, below it, one block for each section that has items. The
 * order of the section keys sets the order of both chips and blocks, and the grouping step drops
 * items whose key is not among them. Everything is built once in the constructor from its options,
 * and no method here updates it afterwards. A chip press only reports the new choice through the
 * callback, so showing that choice is up to the owner.
 */
#include "YouResultsSections.h"

#include "ContentRail.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/models/MediaItem.h"
#include "core/theme/CardMetrics.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/pages/ChipStripScroll.h"
#include "core/widgets/pages/MouseDragScroll.h"
#include "l10n/AppLocalizations.h"
#include "RecentlyViewedList.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {

// A key added here also needs an entry in sectionLabel(), or the chip and the block title show the
// bare key.
const QStringList &YouResultsSections::sectionKeys()
{
    static const QStringList keys{QStringLiteral("recent"), QStringLiteral("saved"), QStringLiteral("played"),
                                  QStringLiteral("recommended")};
    return keys;
}

// The table is built on each call, not kept static, so the labels follow the active language.
QString YouResultsSections::sectionLabel(const QString &key)
{
    const AppLocalizations &l10n = appLocalizations();
    const QHash<QString, QString> labels{{QStringLiteral("recent"), l10n.exploreRecencyRecent},
                                         {QStringLiteral("saved"), l10n.exploreRecencySaved},
                                         {QStringLiteral("played"), l10n.exploreRecencyPlayed},
                                         {QStringLiteral("recommended"), l10n.exploreRecencyRecommended}};
    return labels.value(key, key);
}

QHash<QString, QList<MediaItem>> YouResultsSections::buckets(const QList<MediaItem> &items,
                                                            const QHash<QString, QString> &sectionOf)
{
    QHash<QString, QList<MediaItem>> result;
    for (const MediaItem &item : items) {
        // An id without a section yields an empty key, which is not in sectionKeys(). With items a
        // and b, where a is "saved" and b is "old", the result holds just "saved" with a; empty
        // sections get no entry.
        const QString key = sectionOf.value(item.id());
        if (sectionKeys().contains(key))
            result[key].append(item);
    }
    return result;
}

YouResultsSections::YouResultsSections(Options options, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("explore-you-sections"));
    const int h = qRound(CardMetrics::horizontalPaddingFor(options.pageWidth));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *chips = new QWidget;
    auto *row = new QHBoxLayout(chips);
    // The same side padding is used for the blocks below, which keeps chips and sections aligned.
    row->setContentsMargins(h, 0, h, 0);
    row->setSpacing(YouResultsSectionsTokens::chipGap);
    for (const QString &key : sectionKeys()) {
        auto *chip = new AppChip(sectionLabel(key), chips);
        chip->setObjectName(QStringLiteral("explore-you-recency:") + key);
        const bool selected = options.recency == key;
        chip->setSelected(selected);
        // The selected chip reports no value and any other chip its key: with "saved" selected,
        // pressing it sends nullopt, pressing "played" sends "played". The callback is captured by
        // copy because options ends with the constructor.
        chip->setOnPressed([onRecency = options.onRecency, key, selected] {
            if (onRecency)
                onRecency(selected ? std::nullopt : std::optional<QString>(key));
        });
        SectionFocusItem::tag(chip, key);
        row->addWidget(chip);
    }
    row->addStretch(1);
    QScrollArea *scroll = chipStripScroll(chips, QStringLiteral("explore-you-recency-scroll"), this);
    // Read after all chips are in the row, since the size hint depends on them.
    scroll->setFixedHeight(chips->sizeHint().height());
    enableMouseDragScroll(scroll);
    SectionFocusScope::attach(chips, QStringLiteral("explore-results:you-recency"));
    column->addWidget(scroll);
    column->addSpacing(YouResultsSectionsTokens::chipsBelow);

    const QHash<QString, QList<MediaItem>> grouped = buckets(options.items, options.sectionOf);
    for (const QString &key : sectionKeys()) {
        const QList<MediaItem> bucket = grouped.value(key);
        if (bucket.isEmpty())
            continue;
        const QString section = QStringLiteral("explore-results:you:") + key;
        // The two widget types share no pointer type the conditional could pick by itself, so one
        // side is cast to QWidget. The block starts without a parent and gets one when box takes
        // it in.
        QWidget *block = options.layout == ExploreLayout::rows
                             ? static_cast<QWidget *>(new RecentlyViewedList(section, sectionLabel(key), bucket, options.onOpen))
                             : new ContentRail(section, sectionLabel(key), bucket, options.pageWidth, options.onOpen);
        auto *padded = new QWidget(this);
        auto *box = new QVBoxLayout(padded);
        box->setContentsMargins(h, 0, h, 0);
        box->addWidget(block);
        column->addWidget(padded);
        column->addSpacing(YouResultsSectionsTokens::sectionGap);
    }
    // Takes up the spare height, so the sections stay at the top.
    column->addStretch(1);
}

}
