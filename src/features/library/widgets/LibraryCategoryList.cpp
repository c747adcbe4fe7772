/*
 * Builds the category rows of the hub and spreads them over one to three columns as the width
 * allows. The constructor, a change of counts and a resize across a width limit go through layOut,
 * which drops the current column groups and builds fresh rows from m_categories and m_counts, so
 * no row is updated in place. A click passes the category to m_onOpen and leaves the navigation to
 * the owner. Row object names carry the category id behind a fixed prefix that columnIds strips
 * again, so both must agree on it.
 */
#include "LibraryCategoryList.h"

#include "core/focus/FocusTree.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/widgets/buttons/DirectionalChevron.h"
#include "core/widgets/controls/AppListTile.h"
#include "l10n/AppLocalizations.h"
#include "LibraryIcons.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"

#include <QHBoxLayout>
#include <QResizeEvent>

namespace zel {

std::optional<QString> LibraryCategory::sectionLocation() const
{
    if (!section)
        return std::nullopt;
    // Songs and albums share the section "likes", so the kind in the query is all that tells their
    // two locations apart.
    QString location = QStringLiteral("/library/") + *section;
    if (kind)
        location += QStringLiteral("?kind=") + mediaKindName(*kind);
    return location;
}

const QList<LibraryCategory> &libraryCategories()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The last three values are section, kind and route. An icon number needs an entry in
    // the table of libraryIcon, otherwise the row gets GlassGlyph::none.
    static const QList<LibraryCategory> categories{
        {QStringLiteral("playlists"), 63270, [](const AppLocalizations &l) { return QString(l.libraryCategoryPlaylists); },
         QStringLiteral("playlists"), std::nullopt, std::nullopt},
        {QStringLiteral("songs"), 62571, [](const AppLocalizations &l) { return QString(l.libraryCategorySongs); },
         QStringLiteral("likes"), MediaKind::song, std::nullopt},
        {QStringLiteral("albums"), 63517, [](const AppLocalizations &l) { return QString(l.libraryCategoryAlbums); },
         QStringLiteral("likes"), MediaKind::album, std::nullopt},
        {QStringLiteral("my-list"), 62442, [](const AppLocalizations &l) { return QString(l.libraryCategoryMyList); },
         QStringLiteral("watch-later"), std::nullopt, std::nullopt},
        {QStringLiteral("continue-watching"), 63344,
         [](const AppLocalizations &l) { return QString(l.libraryCategoryContinueWatching); },
         QStringLiteral("continue-watching"), std::nullopt, std::nullopt},
        {QStringLiteral("downloaded"), 62700, [](const AppLocalizations &l) { return QString(l.libraryCategoryDownloaded); },
         std::nullopt, std::nullopt, QStringLiteral("/downloads")},
    };
    return categories;
}

LibraryCategoryList::LibraryCategoryList(QList<LibraryCategory> categories,
                                         std::function<void(const LibraryCategory &)> onOpen,
                                         QHash<QString, int> counts, QWidget *parent)
    : QWidget(parent), m_categories(std::move(categories)), m_onOpen(std::move(onOpen)), m_counts(std::move(counts))
{
    setObjectName(QStringLiteral("library-hub:categories"));
    SectionFocusScope::attach(this, QStringLiteral("library-hub:categories"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(LibraryCategoryListTokens::columnGap);
    // Starts with one column until a resize event brings the real width. This also lifts m_columns
    // from 0 to 1, which setCounts needs because layOut divides by it.
    layOut(1);
}

void LibraryCategoryList::setCounts(const QHash<QString, int> &counts)
{
    if (counts == m_counts)
        return;
    m_counts = counts;
    layOut(m_columns);
}

int LibraryCategoryList::columnsFor(int width)
{
    using T = LibraryCategoryListTokens;
    // Both limits are inclusive: 599 gives one column, 600 and 1023 give two, 1024 gives three.
    return width >= T::threeColumnsFrom ? 3 : width >= T::twoColumnsFrom ? 2 : 1;
}

QList<QStringList> LibraryCategoryList::columnIds() const
{
    QList<QStringList> out;
    for (const QWidget *group : m_groups) {
        QStringList ids;
        for (const QWidget *row : static_cast<const GlassGroupedSection *>(group)->rows())
            ids << row->objectName().mid(QStringLiteral("library-category-").size());
        out << ids;
    }
    return out;
}

void LibraryCategoryList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int wanted = columnsFor(event->size().width());
    // Rows are rebuilt only when a limit is crossed: going from 700 to 900 keeps the two columns
    // as they are.
    if (wanted != m_columns)
        layOut(wanted);
}

GlassListTile *LibraryCategoryList::row(const LibraryCategory &category)
{
    using T = LibraryCategoryListTokens;
    const AppLocalizations &l10n = appLocalizations();
    auto *tile = new AppListTile(category.label(l10n));
    tile->setObjectName(QStringLiteral("library-category-") + category.id);
    tile->setLeadingGlyph(libraryIcon(category.icon));
    FocusTree::markRow(tile);
    auto *trailing = new QWidget;
    auto *line = new QHBoxLayout(trailing);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(T::trailingGap);
    const int count = m_counts.value(category.id);
    if (count > 0) {
        auto *number = new GlassLabel(localizeDigits(QString::number(count), l10n), T::countSize);
        number->setObjectName(QStringLiteral("library-category-count-") + category.id);
        number->setAlpha(T::countAlpha);
        line->addWidget(number);
    }
    line->addWidget(new DirectionalChevron);
    tile->setTrailing(trailing);
    SectionFocusItem::tag(tile, tile->objectName());
    connect(tile, &QAbstractButton::clicked, this, [this, category] { m_onOpen(category); });
    return tile;
}

void LibraryCategoryList::layOut(int columns)
{
    const QString focused = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget()->objectName() : QString();
    for (QWidget *group : std::as_const(m_groups)) {
        m_row->removeWidget(group);
        group->hide();
        // Deletion waits for the event loop, because a rebuild could start inside a click handler
        // of one of these rows; hiding takes the old group off the screen at once.
        group->deleteLater();
    }
    m_groups.clear();
    // Keeps the requested number even if the loop below fills fewer columns, so that resizeEvent
    // does not rebuild on each resize within the same width step.
    m_columns = columns;
    // Rounds up: six categories in three columns give (6 + 2) / 3 = 2 per column, while four also
    // give 2 and so fill just two columns. An empty list gives a step of 0, but then the loop does
    // not run.
    const qsizetype perColumn = (m_categories.size() + columns - 1) / columns;
    for (qsizetype start = 0; start < m_categories.size(); start += perColumn) {
        auto *group = new GlassGroupedSection;
        for (qsizetype i = start; i < std::min(start + perColumn, m_categories.size()); ++i)
            group->addRow(row(m_categories.at(i)));
        m_row->addWidget(group, 1, Qt::AlignTop);
        m_groups << group;
    }
    if (!focused.isEmpty()) {
        if (auto *again = findChild<QWidget *>(focused); again && again->isVisibleTo(this))
            again->setFocus(Qt::OtherFocusReason);
    }
}

}
