/*
 * Shows an artist's catalogue by throwing away and rebuilding its whole content whenever the
 * controller reports a change. Chips, the retry button and the pager only call the controller;
 * they do not touch the widgets themselves. The controller's change signal then leads to
 * rebuild(), which replaces m_current with a fresh buildBody(). The constructor connects that
 * signal, starts the first load and builds once straight away, so there is content while the load
 * is pending. m_loadedOnce separates "not loaded yet" from "loaded and empty", and only the second
 * hides the section.
 */
#include "ArtistCatalogSection.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/media/CardPreview.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/media/MediaCardGrid.h"
#include "core/widgets/pages/ExplorePager.h"
#include "DetailSections.h"
#include "features/details/controllers/ArtistCatalogController.h"
#include "features/details/controllers/MediaPlayActions.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zel {
namespace {

QString catalogTypeLabel(ArtistCatalogType type, const AppLocalizations &l10n)
{
    switch (type) {
    case ArtistCatalogType::all:
        return l10n.detailCatalogAll;
    case ArtistCatalogType::track:
        return l10n.detailCatalogSongs;
    case ArtistCatalogType::album:
        return l10n.detailCatalogAlbums;
    case ArtistCatalogType::movie:
        return l10n.detailCatalogMovies;
    case ArtistCatalogType::series:
        return l10n.detailCatalogSeries;
    }
    // A type without a case ends here with an empty string, and its chip would then show just the
    // count, such as " (3)".
    return {};
}

QString catalogSortLabel(ArtistCatalogSort sort, const AppLocalizations &l10n)
{
    switch (sort) {
    case ArtistCatalogSort::popular:
        return l10n.detailSortPopular;
    case ArtistCatalogSort::newest:
        return l10n.detailSortNewest;
    case ArtistCatalogSort::oldest:
        return l10n.detailSortOldest;
    case ArtistCatalogSort::title:
        return l10n.detailSortTitle;
    }
    return {};
}

// Takes over the chips by making the new row their parent. Each chip must already have its object
// name, because that name also becomes its focus tag. The row is returned without a parent, so the
// caller has to place it in a layout.
QWidget *chipRow(const QString &sectionId, const QList<AppChip *> &chips)
{
    auto *row = new QWidget;
    row->setObjectName(sectionId);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (AppChip *chip : chips) {
        chip->setParent(row);
        SectionFocusItem::tag(chip, chip->objectName());
        layout->addWidget(chip);
    }
    // The stretch takes the spare width, which keeps the chips together at the leading edge
    // instead of spreading them out.
    layout->addStretch(1);
    SectionFocusScope::attach(row, sectionId);
    return row;
}

}

ArtistCatalogSection::ArtistCatalogSection(const QString &artistId, const DetailRepository &repository, QWidget *parent)
    : QWidget(parent), m_controller(std::make_unique<ArtistCatalogController>(artistId, repository)),
      m_prefix(QStringLiteral("detail:artist:") + artistId), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("artist-catalog-") + artistId);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Connected before the load starts, so a change reported while load() is still running is not
    // missed.
    connect(m_controller.get(), &ChangeNotifier::changed, this, &ArtistCatalogSection::rebuild);
    QPointer<ArtistCatalogSection> self(this);
    // The lambda captures nothing and gets the section as a parameter, since parameters are copied
    // into the coroutine's frame. A capture would live in the lambda object, which is gone when
    // the constructor returns, while the coroutine may still be waiting.
    auto load = [](QPointer<ArtistCatalogSection> section) -> QCoro::Task<void> {
        auto first = section->m_controller->load();
        co_await std::move(first);
        // The section may have been deleted during the wait, so the pointer is checked before any
        // member is touched.
        if (!section)
            co_return;
        // Set only after the wait, then followed by a rebuild of its own: a rebuild triggered by
        // the controller during the load still saw false and could not hide the section.
        section->m_loadedOnce = true;
        section->rebuild();
    };
    // A QCoro task runs at once up to its first suspension, so load() has already been called when
    // the rebuild below reads the controller's state.
    startReportingFailure(load(self), QStringLiteral("artist catalogue"));
    rebuild();
}

// Disposes the controller while it and the section's members still exist; the unique_ptr deletes
// it only after this body has run.
ArtistCatalogSection::~ArtistCatalogSection() { m_controller->dispose(); }

void ArtistCatalogSection::rebuild()
{
    // The old content is hidden at once so that it does not show beside the new one, but deleted
    // later. This can run as a result of a press on one of its own chips, and deleting that chip
    // inside its handler would be a use after free.
    if (m_current) {
        m_current->hide();
        m_current->deleteLater();
        m_current = nullptr;
    }
    const ArtistCatalogPage &page = m_controller->result();
    // The total over all types counts here, not the current page's items. A selected type with no
    // items therefore keeps the section and its chips, and the user can switch back. An error
    // keeps it too, so that the retry button can be reached.
    const bool nothing = m_loadedOnce && !m_controller->error() && page.allCount() == 0;
    setVisible(!nothing);
    if (nothing)
        return;
    m_current = detailSection(appLocalizations().detailAllReleases, buildBody());
    m_layout->addWidget(m_current);
}

// Builds the content from the controller's state at this moment: the chip rows first, then either
// one status element or the grid with its pager. The handlers hold a QPointer to the section and
// do nothing once it is gone.
QWidget *ArtistCatalogSection::buildBody()
{
    const AppLocalizations &l10n = appLocalizations();
    const ArtistCatalogPage &page = m_controller->result();
    QPointer<ArtistCatalogSection> self(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(8);

    QList<AppChip *> types;
    for (ArtistCatalogType type : {ArtistCatalogType::all, ArtistCatalogType::track, ArtistCatalogType::album,
                                   ArtistCatalogType::movie, ArtistCatalogType::series}) {
        // "All" takes its number from allCount(), the other types from the counts map, where a
        // missing entry reads as 0. With 12 tracks and no albums, there is a songs chip ending in
        // " (12)" and no album chip. "All" is kept even at 0.
        const int count = type == ArtistCatalogType::all ? page.allCount() : page.counts.value(type);
        if (type != ArtistCatalogType::all && count == 0)
            continue;
        // The count goes through localizeDigits so that it is written in the digits of the active
        // language.
        auto *chip = new AppChip(catalogTypeLabel(type, l10n) + QStringLiteral(" (") +
                                 localizeDigits(QString::number(count), l10n) + QLatin1Char(')'));
        chip->setObjectName(QStringLiteral("catalog-type-") + artistCatalogTypeName(type));
        chip->setSelected(m_controller->type() == type);
        // The type is captured by value because the loop variable is gone by the time the chip is
        // pressed.
        chip->setOnPressed([self, type] {
            if (self)
                startReportingFailure(self->m_controller->selectType(type), QStringLiteral("catalogue type"));
        });
        types << chip;
    }
    column->addWidget(chipRow(m_prefix + QStringLiteral(":catalog-type"), types));
    QList<AppChip *> sorts;
    for (ArtistCatalogSort sort : {ArtistCatalogSort::popular, ArtistCatalogSort::newest, ArtistCatalogSort::oldest,
                                   ArtistCatalogSort::title}) {
        auto *chip = new AppChip(catalogSortLabel(sort, l10n));
        chip->setObjectName(QStringLiteral("catalog-sort-") + artistCatalogSortName(sort));
        chip->setSelected(m_controller->sort() == sort);
        chip->setOnPressed([self, sort] {
            if (self)
                startReportingFailure(self->m_controller->selectSort(sort), QStringLiteral("catalogue sort"));
        });
        sorts << chip;
    }
    column->addWidget(chipRow(m_prefix + QStringLiteral(":catalog-sort"), sorts));
    column->addSpacing(8);

    // A copy, because the grid's card builder keeps the list and must not depend on the
    // controller's page staying unchanged.
    const QList<MediaItem> items = page.items;
    // Status elements appear only when there are no items; items that are present stay on screen
    // even during a load or after an error. The error is tested before the loading state, so it
    // wins if both are set. The early return leaves out the grid and the pager.
    if (items.isEmpty()) {
        if (m_controller->error()) {
            auto *failed = new GlassLabel(l10n.detailCatalogFailed, 14, QFont::Normal, body);
            failed->setAlignment(Qt::AlignHCenter);
            column->addWidget(failed);
            auto *retry = new AppRetryButton([self] {
                if (self)
                    startReportingFailure(self->m_controller->load(), QStringLiteral("artist catalogue"));
            }, body);
            retry->setMinWidth(120);
            column->addWidget(retry, 0, Qt::AlignHCenter);
        } else if (m_controller->isLoading()) {
            column->addWidget(new GlassActivityIndicator(14, body), 0, Qt::AlignHCenter);
        } else {
            auto *empty = new GlassLabel(l10n.detailCatalogEmpty, 14, QFont::Normal, body);
            empty->setAlignment(Qt::AlignHCenter);
            column->addWidget(empty);
        }
        return body;
    }
    // Only a pure movie or series listing uses poster cards. "All" may mix the types, so it uses
    // square ones like tracks and albums.
    const bool poster = m_controller->type() == ArtistCatalogType::movie || m_controller->type() == ArtistCatalogType::series;
    auto *grid = new MediaCardGrid(int(items.size()), poster ? MediaShape::poster : MediaShape::square,
                                   [items, body](int index, qreal width) {
                                       const MediaItem item = items.at(index);
                                       // The tap handler belongs to the card and checks the body
                                       // through a guarded pointer, whereas the builder uses body
                                       // directly, as the grid that calls it is a child of body.
                                       QPointer<QWidget> context(body);
                                       GlassMediaCard::Actions actions{
                                           .onTap = [context, item] { openMediaItem(context, item); }};
                                       // The play action is set only when there is one for this
                                       // item. It gets the whole list and the index, not just the
                                       // item.
                                       if (const std::optional<PlayAction> play = cardPlayAction(body, items, index))
                                           actions.onPlay = *play;
                                       auto *card = new GlassMediaCard(item, width, withMediaPreview(std::move(actions), body, items, index));
                                       card->setObjectName(QStringLiteral("detail-card:") + item.id());
                                       return card;
                                   },
                                   body);
    grid->setObjectName(m_prefix + QStringLiteral(":catalog"));
    SectionFocusScope::attach(grid, m_prefix + QStringLiteral(":catalog"));
    column->addWidget(grid);
    column->addSpacing(8);
    // The pager is built anew with each body, so its current page and page count come from the
    // same state as the grid above it.
    column->addWidget(new ExplorePager(m_controller->page(), page.pageCount(), [self](int next) {
        if (self)
            startReportingFailure(self->m_controller->goToPage(next), QStringLiteral("catalogue page"));
    }, body));
    return body;
}

}
