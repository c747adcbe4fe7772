/*
 * Offers the kind filter as a strip of chips and the sort order as a button that opens a menu. The
 * bar reports and does not apply: a chip or a menu choice passes a complete LibraryViewOptions to
 * m_onChanged, and neither handler touches m_options or the selected chip. Showing the new state
 * is therefore up to whoever receives the callback. The constructor decides once whether there are
 * chips, and that decision also places the sort button.
 */
#include "LibrarySortFilterBar.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/pages/ChipStripScroll.h"
#include "l10n/AppLocalizations.h"
#include "LibraryIcons.h"
#include "LibraryLabels.h"
#include "platform/glass/surfaces/GlassMenu.h"
#include "platform/glass/GlassScopes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPointer>
#include <QScrollArea>

namespace zel {

QList<MediaKind> LibrarySortFilterBar::chipKindsFor(const LibraryViewOptions &options,
                                                    const QList<MediaKind> &kindsPresent)
{
    // One kind or none leaves nothing to filter, so there are no chips, unless a filter is already
    // set. The constructor repeats this condition for m_showsChips, and the two must stay in step.
    if (kindsPresent.size() <= 1 && !options.kind)
        return {};
    QList<MediaKind> kinds = kindsPresent;
    // Keeps the active filter visible when no item of its kind is left: songs and albums present
    // with movie chosen give song, album, movie. Without this no chip would appear selected.
    if (options.kind && !kinds.contains(*options.kind))
        kinds << *options.kind;
    return kinds;
}

LibrarySortFilterBar::LibrarySortFilterBar(const QString &focusId, const LibraryViewOptions &options,
                                           const QList<MediaKind> &kindsPresent,
                                           std::function<void(const LibraryViewOptions &)> onChanged,
                                           int horizontalPadding, QWidget *parent)
    : QWidget(parent), m_options(options), m_onChanged(std::move(onChanged)),
      m_chipKinds(chipKindsFor(options, kindsPresent)), m_showsChips(kindsPresent.size() > 1 || options.kind)
{
    using T = LibrarySortFilterBarTokens;
    const AppLocalizations &l10n = appLocalizations();
    setObjectName(focusId);
    // Measures the current text scale by scaling a size of 16 and dividing by it again.
    const qreal scale = TextScale::scaled(this, 16) / 16;
    // The lower bound of 1.0 keeps the controls at their normal height when text is made smaller,
    // and the upper bound stops their growth with very large text.
    const int height = qRound(T::controlHeight * std::clamp(scale, 1.0, T::maxHeightScale));

    // With chips, the sort button stands on a line of its own under them at the start
    // edge, each line its own focus section: Up and Down stop on the chips and on the
    // sort button in turn instead of passing the button over as part of the chips' row.
    auto *lines = new QVBoxLayout(this);
    lines->setContentsMargins(horizontalPadding, 0, horizontalPadding, T::linesGap);
    lines->setSpacing(T::linesGap);
    if (m_showsChips) {
        auto *chips = new QWidget;
        auto *line = new QHBoxLayout(chips);
        line->setContentsMargins(0, 0, T::chipsEndPadding, 0);
        line->setSpacing(T::chipGap);
        // Each chip carries the full options it stands for, prepared here. The press handler
        // copies them, because the parameter is gone by the time of a press.
        const auto addChip = [&](const QString &label, const QString &key, bool selected, LibraryViewOptions next) {
            auto *chip = new AppChip(label);
            chip->setObjectName(QStringLiteral("library-chip-") + key);
            chip->setSelected(selected);
            chip->setOnPressed([this, next] { m_onChanged(next); });
            SectionFocusItem::tag(chip, QStringLiteral("kind:") + key);
            line->addWidget(chip);
        };
        addChip(l10n.libraryAll, QStringLiteral("all"), !options.kind, options.withKind(std::nullopt));
        for (MediaKind kind : std::as_const(m_chipKinds))
            addChip(libraryKindPluralLabel(l10n, kind), mediaKindName(kind), options.kind == kind, options.withKind(kind));
        line->addStretch();
        auto *scroll = chipStripScroll(chips, QStringLiteral("library-chips"));
        scroll->setFixedHeight(height);
        SectionFocusScope::attach(chips, focusId);
        lines->addWidget(scroll);
    }

    auto *sortLine = new QWidget;
    auto *row = new QHBoxLayout(sortLine);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sort = new AppButton(librarySortLabel(l10n, options.sort));
    m_sort->setObjectName(QStringLiteral("library-sort"));
    m_sort->setLeadingGlyph(libraryIcon(62751));
    m_sort->setStyle(AppButtonStyle::secondary);
    // The width follows the same text scale as the height but has a cap of its own.
    m_sort->setFixedSize(qRound(T::sortWidth * std::clamp(scale, 1.0, T::maxWidthScale)), height);
    m_sort->setOnPressed([this] { chooseSort(); });
    SectionFocusItem::tag(m_sort, QStringLiteral("sort"));
    // Alone, it keeps the end of the line the chips would share with it.
    if (!m_showsChips)
        row->addStretch(1);
    row->addWidget(m_sort);
    if (m_showsChips)
        row->addStretch(1);
    SectionFocusScope::attach(sortLine, focusId + QStringLiteral(":sort"));
    lines->addWidget(sortLine);
}

void LibrarySortFilterBar::chooseSort()
{
    const AppLocalizations &l10n = appLocalizations();
    // The menu answers with an index, which is looked up in this list, so the items must be added
    // in the same order: index 0 is recent, index 1 is title.
    const QList<LibrarySort> sorts{LibrarySort::recent, LibrarySort::title};
    QList<GlassMenuItem> items;
    for (LibrarySort sort : sorts)
        items << GlassMenuItem{.label = librarySortLabel(l10n, sort), .checked = sort == m_options.sort,
                               .key = QStringLiteral("library-sort-") + librarySortName(sort)};
    // The choice arrives after this method has returned, and the bar may have been destroyed while
    // the menu was open; the guarded pointer then reads as null.
    QPointer<LibrarySortFilterBar> self(this);
    auto menu = GlassMenu::show(m_sort, items, LibrarySortFilterBarTokens::menuWidth);
    QCoro::connect(std::move(menu), this, [self, sorts](const std::optional<int> &chosen) {
        // No value means that nothing was chosen, and the options stay as they are. Choosing the
        // order already in use still calls m_onChanged.
        if (self && chosen)
            self->m_onChanged(self->m_options.withSort(sorts.at(*chosen)));
    });
}

}
