/*
 * Builds the downloads page's search field and two rows of filter chips over a
 * DownloadsController. Typing or pressing a chip only writes to the controller; what the bar shows
 * as selected is read back from it in sync(), which the constructor calls once and the owner calls
 * again after the controller changes. The choices live in two fixed lists, and labels, chips and
 * object names are matched to them by index. A change to either list therefore has to be carried
 * into its labels in the constructor.
 */
#include "DownloadFilterBar.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "core/widgets/pages/MouseDragScroll.h"
#include "core/widgets/pages/PageScroll.h"
#include "features/downloads/controllers/DownloadsController.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassTextField.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {
namespace {

// The order fixes the chips' order and must match kindLabels in the constructor. The leading
// nullopt means no kind filter and belongs to the "All" chip.
const QList<std::optional<MediaKind>> &filterBarKinds()
{
    static const QList<std::optional<MediaKind>> kinds{std::nullopt, MediaKind::song, MediaKind::movie,
                                                       MediaKind::series, MediaKind::podcast};
    return kinds;
}

// Must stay in step with statusLabels. Resolving, integrityFailed, premiumLocked and canceled have
// no chip here, so with one of those as the filter no status chip would be selected.
const QList<std::optional<DownloadItemStatus>> &filterBarStatuses()
{
    static const QList<std::optional<DownloadItemStatus>> statuses{
        std::nullopt, DownloadItemStatus::downloading, DownloadItemStatus::queued, DownloadItemStatus::paused,
        DownloadItemStatus::done, DownloadItemStatus::failed};
    return statuses;
}

// An empty value becomes "all": row "kind" with no value gives "downloads-kind-all".
QString filterChipName(const QString &row, const QString &value)
{
    return QStringLiteral("downloads-%1-%2").arg(row, value.isEmpty() ? QStringLiteral("all") : value);
}

}

// The controller is kept by reference and used by every handler set up here, so it must outlive
// the bar.
DownloadFilterBar::DownloadFilterBar(DownloadsController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    using T = DownloadFilterBarTokens;
    const AppLocalizations &l10n = appLocalizations();
    SectionFocusScope::attach(this, QStringLiteral("downloads-filters"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(T::rowGap);

    m_search = new GlassTextField(l10n.downloadsSearchHint);
    m_search->setObjectName(QStringLiteral("downloads-search"));
    m_search->setFixedHeight(T::searchHeight);
    // Set before textChanged is connected, so filling in the current query does not send it back
    // to the controller.
    m_search->setText(controller.searchQuery());
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller.setSearchQuery(text); });
    // A section of its own: entered from above, the chips' section would hand the focus
    // to its chip and pass over the field.
    auto *searchSection = new QWidget;
    SectionFocusScope::attach(searchSection, m_search->objectName());
    auto *searchRow = new QVBoxLayout(searchSection);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->addWidget(m_search);
    SectionFocusItem::tag(m_search, m_search->objectName());
    column->addWidget(searchSection);

    const QStringList kindLabels{l10n.downloadsFilterAll, l10n.downloadsKindSongs, l10n.downloadsKindMovies,
                                 l10n.downloadsKindSeries, l10n.downloadsKindPodcasts};
    QList<QPair<QString, std::function<void()>>> kindChips;
    for (qsizetype i = 0; i < filterBarKinds().size(); ++i) {
        // Copied into the handler by value, since the press comes long after this loop has ended.
        const std::optional<MediaKind> kind = filterBarKinds().at(i);
        kindChips.append({kindLabels.at(i), [this, kind] { m_controller.setKindFilter(kind); }});
    }
    column->addWidget(chipRow(QStringLiteral("kind"), kindChips, m_kindChips));

    const QStringList statusLabels{l10n.downloadsFilterAll, l10n.downloadsStatusDownloading, l10n.downloadsStatusQueued,
                                   l10n.downloadsStatusPaused, l10n.downloadsStatusDone, l10n.downloadsStatusFailed};
    QList<QPair<QString, std::function<void()>>> statusChips;
    for (qsizetype i = 0; i < filterBarStatuses().size(); ++i) {
        const std::optional<DownloadItemStatus> status = filterBarStatuses().at(i);
        statusChips.append({statusLabels.at(i), [this, status] { m_controller.setStatusFilter(status); }});
    }
    auto *clear = new AppTextButton(l10n.downloadsClearFilters);
    clear->setObjectName(QStringLiteral("downloads-clear-filters"));
    clear->setSize(AppButtonSize::small);
    clear->setOnPressed([this] {
        // Emptying the field also sends an empty query through textChanged if there was text in
        // it.
        m_controller.clearFilters();
        m_search->clear();
    });
    SectionFocusItem::tag(clear, clear->objectName());
    m_clear = clear;
    column->addWidget(chipRow(QStringLiteral("status"), statusChips, m_statusChips, clear));
    // chipRow() knows only labels, so the chips get their names here, from the same index in the
    // value lists. This has to come before the tagging below, which reads those names.
    for (qsizetype i = 0; i < m_kindChips.size(); ++i)
        m_kindChips.at(i)->setObjectName(filterChipName(
            QStringLiteral("kind"), filterBarKinds().at(i) ? mediaKindName(*filterBarKinds().at(i)) : QString()));
    for (qsizetype i = 0; i < m_statusChips.size(); ++i)
        m_statusChips.at(i)->setObjectName(
            filterChipName(QStringLiteral("status"),
                           filterBarStatuses().at(i) ? downloadItemStatusName(*filterBarStatuses().at(i)) : QString()));
    for (AppChip *chip : m_kindChips + m_statusChips)
        SectionFocusItem::tag(chip, chip->objectName());
    // Comes last because it needs both chip lists, the field and m_clear to be filled in.
    sync();
}

// Makes one chip per label and handler and appends it to out in the same order, which lets sync()
// pair chips with filter values by index. The trailing widget, if given, follows the last chip
// inside the scrolled strip.
QWidget *DownloadFilterBar::chipRow(const QString &name, const QList<QPair<QString, std::function<void()>>> &chips,
                                    QList<AppChip *> &out, QWidget *trailing)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("downloads-%1-chips").arg(name));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DownloadFilterBarTokens::chipGap);
    for (const auto &[label, onPressed] : chips) {
        auto *chip = new AppChip(label);
        chip->setOnPressed(onPressed);
        row->addWidget(chip);
        out << chip;
    }
    if (trailing)
        row->addWidget(trailing);
    // Takes up the spare width, so the chips stay together at the leading edge instead of
    // spreading out.
    row->addStretch();
    setScrollContent(scroll, strip);
    // Measured only after the chips are in the strip, since its hint comes from them.
    scroll->setFixedHeight(strip->sizeHint().height());
    // With both scroll bars off, dragging gives the mouse a way to reach chips past the edge.
    enableMouseDragScroll(scroll);
    return scroll;
}

void DownloadFilterBar::sync()
{
    // Two empty optionals compare equal, so no filter selects "All"; a filter of movie selects
    // index 2 and deselects the rest.
    for (qsizetype i = 0; i < m_kindChips.size(); ++i) {
        m_kindChips.at(i)->setSelected(filterBarKinds().at(i) == m_controller.kindFilter());
    }
    for (qsizetype i = 0; i < m_statusChips.size(); ++i) {
        m_statusChips.at(i)->setSelected(filterBarStatuses().at(i) == m_controller.statusFilter());
    }
    m_clear->setVisible(m_controller.hasActiveFilters());
    // While the user types, the texts already match and the field is left alone; setting it anyway
    // would move the cursor to the end.
    if (m_search->text() != m_controller.searchQuery())
        m_search->setText(m_controller.searchQuery());
}

}
