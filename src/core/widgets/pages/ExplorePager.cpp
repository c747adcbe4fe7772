/*
 * Builds a row of page chips between two arrows with a summary line below, and reports presses
 * through a callback. The constructor makes the column layout and a first row; each resize then
 * picks a window of 0 or 1 neighbours from the width of the top-level window, and the row is
 * rebuilt only when that choice changes. Pressing a chip or arrow leaves the current page as it is
 * here, so showing another page takes a new pager.
 */
#include "ExplorePager.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <set>

namespace zel {

ExplorePager::ExplorePager(int page, int pageCount, std::function<void(int)> onPage, QWidget *parent)
    : QWidget(parent), m_page(page), m_pageCount(pageCount), m_onPage(std::move(onPage))
{
    setObjectName(QStringLiteral("explore-results:pager"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // A single page leaves the pager empty, so there is nothing to attach a focus section to.
    if (pageCount > 1)
        SectionFocusScope::attach(this, QStringLiteral("explore-results:pager"));
    // The column layout must already be set, because build fetches it through layout(). As
    // m_window starts at -1, this first call gets past the check for an unchanged window.
    build(1);
}

QList<std::optional<int>> ExplorePager::visiblePages(int page, int pageCount, int window)
{
    if (pageCount < 1)
        return {};
    // The ordered set drops duplicates and sorts, so the first and last page may also fall inside
    // the window.
    std::set<int> shown{1, pageCount};
    for (int p = page - window; p <= page + window; ++p)
        if (p >= 1 && p <= pageCount)
            shown.insert(p);
    QList<std::optional<int>> out;
    std::optional<int> previous;
    // Page 5 of 10 with window 1 gives 1, gap, 4, 5, 6, gap, 10. For page 4 the set is 1, 3, 4, 5,
    // 10; the step from 1 to 3 is exactly 2, so page 2 is filled in instead of a gap.
    for (int p : shown) {
        if (previous && p - *previous == 2)
            out << *previous + 1;
        else if (previous && p - *previous > 2)
            out << std::nullopt;
        out << p;
        previous = p;
    }
    return out;
}

void ExplorePager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QWidget *screen = window();
    build(screen && screen->width() < ExplorePagerTokens::wideFromWidth ? 0 : 1);
}

void ExplorePager::build(int window)
{
    if (m_pageCount <= 1 || window == m_window)
        return;
    m_window = window;
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Rebuilt for a new width: the old row goes with the next event-loop turn.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        // takeAt hands the item over to the caller, and deleting it does not delete the widget it
        // wraps, which is why the widget is dealt with separately above.
        delete item;
    }
    const AppLocalizations &l10n = appLocalizations();
    auto *rowBox = new QWidget(this);
    auto *row = new QHBoxLayout(rowBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ExplorePagerTokens::itemGap);
    row->addStretch(1);
    auto arrow = [&](GlassGlyph glyph, const QString &label, bool enabled, int target, const QString &id) {
        auto *button = new AppIconButton(glyph, label, rowBox);
        button->setObjectName(id);
        button->setMirroredInRightToLeft(true);
        // At the first or last page the arrow keeps its place in the row but gets no handler, so
        // m_onPage is not called with page 0 or one past the end.
        if (enabled)
            button->setOnPressed([this, target] { m_onPage(target); });
        SectionFocusItem::tag(button, id);
        row->addWidget(button);
    };
    arrow(GlassGlyph::chevronBack, l10n.explorePagerPrevious, m_page > 1, m_page - 1, QStringLiteral("pager-previous"));
    for (const std::optional<int> &entry : visiblePages(m_page, m_pageCount, window)) {
        if (!entry) {
            auto *gap = new GlassLabel(QStringLiteral("…"), ExplorePagerTokens::summarySize, QFont::Normal, rowBox);
            gap->setObjectName(QStringLiteral("pager-gap"));
            row->addWidget(gap);
            continue;
        }
        const int number = *entry;
        auto *chip = new AppChip(localizeDigitsForLocale(QString::number(number), l10n.localeName), rowBox);
        chip->setObjectName(QStringLiteral("pager-page-%1").arg(number));
        chip->setAccessibleName(QString(l10n.explorePagerPagePrefix) + QString::number(number));
        chip->setSelected(number == m_page);
        chip->setOnPressed([this, number] {
            if (number != m_page)
                m_onPage(number);
        });
        // The tag uses plain digits, unlike the chip's face, so it stays the same in every
        // language.
        SectionFocusItem::tag(chip, QString::number(number));
        row->addWidget(chip);
    }
    arrow(GlassGlyph::chevronForward, l10n.explorePagerNext, m_page < m_pageCount, m_page + 1, QStringLiteral("pager-next"));
    row->addStretch(1);
    column->addWidget(rowBox);
    column->addSpacing(ExplorePagerTokens::gapBeforeSummary);
    const QString summary = l10n.explorePagerPagePrefix + QString::number(m_page) + l10n.explorePagerOf
                            + QString::number(m_pageCount);
    auto *line = new GlassLabel(localizeDigits(summary, l10n), ExplorePagerTokens::summarySize, QFont::Normal, this);
    line->setObjectName(QStringLiteral("pager-summary"));
    line->setAlpha(ExplorePagerTokens::summaryAlpha);
    line->setAlignment(Qt::AlignHCenter);
    column->addWidget(line);
}

}
