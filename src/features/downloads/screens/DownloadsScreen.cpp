/*
 * Shows the downloads page and turns its taps into controller calls. onChanged() is the hub: it
 * picks the loading, empty or list view, refreshes header and filters, stores the latest state of
 * the listed downloads, and compares layoutKey() with the last one to choose between rebuilding
 * the list and updating tiles in place. Tiles are made lazily from that stored state and
 * registered by download id, which lets onProgressed() reach a single tile. Confirmations, the
 * queue sheet and exports run as coroutines that check, after waiting, that the page still exists
 * before they touch it.
 */
#include "DownloadsScreen.h"

#include "core/downloads/DownloadAvailability.h"
#include "core/downloads/DownloadExporter.h"
#include "core/downloads/DownloadedTitle.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/focus/FocusTree.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/navigation/ScrollMemory.h"
#include "core/platform/SaveFilePort.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/controls/AppListTile.h"
#include "core/widgets/pages/LazyRowColumn.h"
#include "core/widgets/pages/PageFrames.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/sheets/AppDialog.h"
#include "core/widgets/sheets/OptionSheets.h"
#include "core/widgets/states/StateViews.h"
#include "features/downloads/controllers/DownloadsController.h"
#include "features/downloads/widgets/DownloadFilterBar.h"
#include "features/downloads/widgets/DownloadGroupSection.h"
#include "features/downloads/widgets/DownloadItemLabels.h"
#include "features/downloads/widgets/DownloadTile.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zel {
namespace {

// Searches items(), so a download hidden from the active profile counts as absent. The result is a
// copy, which a coroutine can go on using after a wait even if the store has changed.
std::optional<DownloadItem> downloadById(const DownloadsController &controller, const QString &id)
{
    for (const DownloadItem &item : controller.items()) {
        if (item.id == id)
            return item;
    }
    return std::nullopt;
}

// Keeps the order of the list, so a mere reordering also gives another key and has the list
// rebuilt.
QString downloadIdsKey(const QList<DownloadItem> &items)
{
    QStringList ids;
    ids.reserve(items.size());
    for (const DownloadItem &item : items)
        ids << item.id;
    return ids.join(u',');
}

// Hands back the section and, through the last parameter, the layout to put its rows in. The
// section has no parent until the caller adds it to a layout.
QWidget *focusSection(const QString &sectionId, int spacing, QVBoxLayout *&column)
{
    auto *section = new QWidget;
    section->setObjectName(sectionId);
    SectionFocusScope::attach(section, sectionId);
    column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return section;
}

}

DownloadsScreen::DownloadsScreen(std::optional<QString> from, QWidget *parent)
    : QWidget(parent), m_controller(new DownloadsController(this)),
      m_savePort(std::make_shared<DialogSaveFilePort>()),
      // Without downloads in this run, titles kept for browsing are not offered as offline.
      m_offline(downloadsAvailable() ? DownloadsController::availableOffline() : QList<MediaItem>())
{
    using T = DownloadsScreenTokens;
    const AppLocalizations &l10n = appLocalizations();
    new PageTitle(this, l10n.downloadsTitle);
    auto *body = new QWidget;
    m_stack = new QStackedLayout(body);
    // The same panel serves two cases: no downloads yet, or a run in which downloads are not
    // available at all.
    m_empty = downloadsAvailable()
        ? new StatePanel(GlassGlyph::download, l10n.downloadsEmptyTitle, l10n.downloadsEmptyMessage)
        : new StatePanel(GlassGlyph::download, l10n.detailDownloadsComingSoon, QString());
    m_empty->setObjectName(QStringLiteral("downloads-empty"));
    m_stack->addWidget(m_empty);
    m_loading = buildLoading();
    m_stack->addWidget(m_loading);

    m_scroll = pageScrollArea(QStringLiteral("downloads-scroll"));
    // The page paints the glass background itself: being opaque, it scrolls by moving
    // the pixels already on screen and painting only the strip that comes into view.
    auto *page = new GlassScaffold;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(T::sidePadding, 0, T::sidePadding, T::endPadding);
    column->setSpacing(0);
    m_header = buildStorageHeader();
    column->addWidget(m_header);
    column->addSpacing(T::tileGap);
    m_filters = new DownloadFilterBar(*m_controller);
    column->addWidget(m_filters);
    column->addSpacing(T::sectionGap);
    // Holds the one list widget that rebuildList() swaps; header and filter bar stay outside it,
    // so typing in the search field survives a rebuild.
    m_listHost = new QVBoxLayout;
    m_listHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_listHost);
    // Takes up the spare height, so a short list stays at the top.
    column->addStretch();
    setScrollContent(m_scroll, page);
    new ScrollMemory(m_scroll, QStringLiteral("downloads-list"));
    m_stack->addWidget(m_scroll);

    // Where Back leads when the page was opened without a from location. The closure below holds
    // its own copy, as it runs long after the constructor.
    const QString fallback = from.value_or(QStringLiteral("/settings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CappedPageScaffold(l10n.downloadsTitle, body, [fallback] { appBack(fallback); }));
    connect(m_controller, &ChangeNotifier::changed, this, &DownloadsScreen::onChanged);
    connect(m_controller, &DownloadsController::downloadProgressed, this, &DownloadsScreen::onProgressed);
    // Nothing has been signalled yet, so the first view is chosen by hand. It has to come last,
    // since it uses the stack, header, filter bar and list host built above.
    onChanged();
}

// The controller is a child and is deleted only in the base destructor, when this class's own
// members are already gone. Cutting its incoming signals first keeps a store change from reaching
// the page in between.
DownloadsScreen::~DownloadsScreen() { m_controller->dispose(); }

// An export already running holds the former port itself, so replacing it here does not pull it
// away.
void DownloadsScreen::setSaveFilePort(std::unique_ptr<SaveFilePort> port) { m_savePort = std::move(port); }

// Also sets the value label and the two button pointers that syncHeader() writes to, so it must
// run before the first onChanged().
QWidget *DownloadsScreen::buildStorageHeader()
{
    using T = DownloadsScreenTokens;
    const AppLocalizations &l10n = appLocalizations();
    auto *card = new GlassSurface(GlassShape::superellipse(T::headerRadius));
    card->setObjectName(QStringLiteral("downloads-storage"));
    card->setPadding(QMargins(T::headerPaddingHorizontal, T::headerPaddingVertical, T::headerPaddingHorizontal,
                              T::headerPaddingVertical));
    SectionFocusScope::attach(card, QStringLiteral("downloads-storage"));
    // The card is one row of the page: Up and Down reach its buttons from anywhere along
    // it, so Down from the page's Back enters it before the search field below it.
    DpadTraversalPolicy::markStrip(card);
    auto *row = new QHBoxLayout(card);
    auto *texts = new QVBoxLayout;
    auto *caption = new GlassLabel(l10n.downloadsStorageUsed, T::headerCaptionSize);
    caption->setAlpha(T::headerCaptionAlpha);
    texts->addWidget(caption);
    m_usedValue = new GlassLabel(QString(), T::headerValueSize, QFont::Bold);
    m_usedValue->setObjectName(QStringLiteral("downloads-storage-used"));
    texts->addWidget(m_usedValue);
    // The stretch gives the texts the spare width and pushes the buttons to the far end of the
    // row.
    row->addLayout(texts, 1);
    // One name serves as object name and focus tag, so tests of either find the same button.
    const auto button = [row](const QString &name, GlassGlyph glyph, const QString &label, std::function<void()> onPressed) {
        auto *icon = new AppIconButton(glyph, label);
        icon->setObjectName(name);
        icon->setOnPressed(std::move(onPressed));
        SectionFocusItem::tag(icon, name);
        FocusTree::markRow(icon);
        row->addWidget(icon);
        return icon;
    };
    m_pauseAll = button(QStringLiteral("downloads-pause-all"), GlassGlyph::pause, l10n.downloadsPauseAll,
                        [this] { m_controller->pauseAll(); });
    m_resumeAll = button(QStringLiteral("downloads-resume-all"), GlassGlyph::play, l10n.downloadsResumeAll,
                         [this] { m_controller->resumeAll(); });
    // No pointer is kept: unlike the other two, this button does not come and go with the state of
    // the downloads.
    button(QStringLiteral("downloads-delete-all"), GlassGlyph::trash, l10n.downloadsDeleteAll,
           [this] { startReportingFailure(confirmDeleteAll(), QStringLiteral("delete all downloads")); });
    return card;
}

QWidget *DownloadsScreen::buildLoading()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("downloads-loading"));
    auto *layout = new QVBoxLayout(box);
    auto *indicator = new GlassActivityIndicator(DownloadsScreenTokens::loadingRadius, box);
    // The spinner carries no text, so this is what a screen reader has to announce.
    indicator->setAccessibleName(appLocalizations().deferredLoadingSemantic);
    layout->addWidget(indicator, 0, Qt::AlignCenter);
    return box;
}

// The total ignores the filters, while the two buttons follow them. Both buttons can show at once,
// for example with one matching download paused and another queued.
void DownloadsScreen::syncHeader()
{
    m_usedValue->setText(formatBytes(m_controller->totalBytes(), appLocalizations()));
    m_pauseAll->setVisible(m_controller->canPauseAll());
    m_resumeAll->setVisible(m_controller->canResumeAll());
}

bool DownloadsScreen::groupExpanded(const QString &key, bool byDefault) const
{
    // While filters narrow the list every group shows what matched.
    if (m_controller->hasActiveFilters())
        return true;
    // The set holds the groups that differ from their default, not the open ones. A series (open
    // by default) found in it is closed; an album (closed by default) found in it is open.
    return m_toggledGroups.contains(key) ? !byDefault : byDefault;
}

void DownloadsScreen::toggleGroup(const QString &key)
{
    // remove() answers false when the key was not there, and then it is added, so each call flips
    // the group. The flipped sign in layoutKey() is what makes onChanged() rebuild the list.
    if (!m_toggledGroups.remove(key))
        m_toggledGroups.insert(key);
    onChanged();
}

// Spells out what decides which widgets the list has: equal keys mean the present tiles can stay.
// An open series s1 with downloads a and b, a single c and a kept title m9 give
// "all|0|series-s1+a,b|c|offline-m9". Status and byte counts are left out on purpose, as tiles
// take those in place. Whatever new thing changes the list's structure must be added here, or the
// list will not be rebuilt for it.
QString DownloadsScreen::layoutKey() const
{
    QStringList parts{m_controller->hasActiveFilters() ? QStringLiteral("filtered") : QStringLiteral("all"),
                      QString::number(m_controller->isEmpty())};
    for (const SeriesDownloadGroup &group : m_controller->visibleSeriesGroups()) {
        // The prefix and the default passed to groupExpanded() must match those rebuildList() uses
        // for the same kind, or the key would describe another list than the one on screen.
        const QString key = QStringLiteral("series-") + group.key;
        parts << key + (groupExpanded(key, true) ? u'+' : u'-') + downloadIdsKey(group.items);
    }
    for (const AlbumDownloadGroup &group : m_controller->visibleAlbumGroups()) {
        const QString key = QStringLiteral("album-") + group.key;
        parts << key + (groupExpanded(key, false) ? u'+' : u'-') + downloadIdsKey(group.items);
    }
    parts << downloadIdsKey(m_controller->visibleStandalone());
    // A download that finishes or starts changes which kept titles are offered.
    for (const MediaItem &item : m_controller->offeredOffline(m_offline))
        parts << QStringLiteral("offline-") + item.id();
    return parts.join(u'|');
}

void DownloadsScreen::onChanged()
{
    // Until the list kept on disk is read, an empty list says nothing yet.
    const bool loading = m_controller->isLoading() && m_controller->isEmpty();
    // With no downloads but some kept titles to offer, the list view is still shown; its header
    // and filter bar are then hidden, as they concern downloads alone.
    const bool nothing = loading || (m_controller->isEmpty() && m_controller->offeredOffline(m_offline).isEmpty());
    m_stack->setCurrentWidget(loading ? m_loading : nothing ? m_empty : static_cast<QWidget *>(m_scroll));
    // Neither the loading nor the empty view needs the list, so the old one and its key stay as
    // they are until there is something to show again.
    if (nothing)
        return;
    m_header->setVisible(!m_controller->isEmpty());
    m_filters->setVisible(!m_controller->isEmpty());
    syncHeader();
    m_filters->sync();
    // Filled before the key is compared, because rebuildList() makes its tiles from these states.
    // Emptying it first drops downloads that were deleted or that the profile may no longer see.
    m_latest.clear();
    for (const DownloadItem &item : m_controller->items())
        m_latest.insert(item.id, item);
    const QString key = layoutKey();
    if (key != m_layoutKey || !m_list) {
        m_layoutKey = key;
        rebuildList();
        return;
    }
    // Only tiles made so far are found here. A download scrolled out of view has none and takes
    // its state from m_latest when its row is made.
    for (const DownloadItem &item : m_controller->items()) {
        if (DownloadTile *shown = m_tiles.value(item.id))
            shown->setItem(item);
    }
}

// The signal comes from the store without the profile filter, so the lookup also keeps downloads
// that are not listed from being added to m_latest.
void DownloadsScreen::onProgressed(const DownloadItem &item)
{
    // Bytes decide neither filters nor grouping: only the download's own tile changes,
    // and the header only when it counts the download's size.
    if (m_latest.contains(item.id))
        m_latest.insert(item.id, item);
    if (DownloadTile *shown = m_tiles.value(item.id))
        shown->setItem(item);
    if (item.status == DownloadItemStatus::done)
        syncHeader();
}

DownloadTile *DownloadsScreen::makeTile(const DownloadItem &item)
{
    auto *tile = new DownloadTile(*m_controller, item);
    m_tiles.insert(item.id, tile);
    // The tile's signals carry just the id, and the handlers look the download up afresh, so they
    // act on its present state or do nothing if it is gone.
    connect(tile, &DownloadTile::deleteRequested, this,
            [this](const QString &id) { startReportingFailure(confirmDeleteItem(id), QStringLiteral("delete download")); });
    connect(tile, &DownloadTile::queueSheetRequested, this,
            [this](const QString &id) { startReportingFailure(showQueueSheet(id), QStringLiteral("download queue sheet")); });
    connect(tile, &DownloadTile::exportRequested, this,
            [this](const QString &id) { startReportingFailure(exportDownload(id), QStringLiteral("download export")); });
    connect(tile, &DownloadTile::openRequested, this, &DownloadsScreen::openDownload);
    return tile;
}

LazyRowColumn *DownloadsScreen::tileColumn(const QList<DownloadItem> &items)
{
    // A long list costs only the tiles in view; each is made from its download's latest
    // state when it comes into view.
    auto *column = new LazyRowColumn(int(items.size()), [this, items](int index) -> QWidget * {
        // The closure has its own copy of the list, so an index means the same download for as
        // long as the column lives. The listed state is the fallback when m_latest has no entry
        // for it.
        const DownloadItem &listed = items.at(index);
        return makeTile(m_latest.value(listed.id, listed));
    }, DownloadsScreenTokens::tileGap);
    // The entry goes with the row, so later updates are not sent to a tile the column has let go
    // of.
    connect(column, &LazyRowColumn::rowLetGo, this, [this, items](int index) { m_tiles.remove(items.at(index).id); });
    return column;
}

// Replaces the whole list in a fixed order: remember the focus, take out the old list, forget its
// tiles, build the sections, show them, and put the focus back.
void DownloadsScreen::rebuildList()
{
    using T = DownloadsScreenTokens;
    const AppLocalizations &l10n = appLocalizations();
    QWidget *focused = focusWidget();
    // Remembered by object name, as the widget itself is about to go. Focus outside the list, such
    // as in the search field, is left alone.
    const QString focusedName = focused && m_list && m_list->isAncestorOf(focused) ? focused->objectName() : QString();
    // Rebuilt from inside a tile's own handler: the old list goes later.
    if (m_list) {
        // Out of the layout and hidden at once, so that old and new list are not seen together
        // while the deletion is pending.
        m_listHost->removeWidget(m_list);
        m_list->hide();
        m_list->deleteLater();
    }
    // Must come before any new tile is made: the new ones register under the same ids, and
    // clearing later would lose them.
    m_tiles.clear();
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("downloads-list"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const QList<SeriesDownloadGroup> series = m_controller->visibleSeriesGroups();
    const QList<AlbumDownloadGroup> albums = m_controller->visibleAlbumGroups();
    const QList<DownloadItem> singles = m_controller->visibleStandalone();
    // Shown only when filters are the reason for the empty list. Kept titles are not filtered and
    // may still follow below it.
    if (m_controller->hasActiveFilters() && series.isEmpty() && albums.isEmpty() && singles.isEmpty()) {
        auto *none = new GlassLabel(l10n.downloadsNoMatch, T::noMatchSize);
        none->setObjectName(QStringLiteral("downloads-no-match"));
        none->setAlpha(T::noMatchAlpha);
        none->setLines(GlassLabel::Lines::wrap);
        none->setAlignment(Qt::AlignCenter);
        column->addSpacing(T::noMatchGap);
        column->addWidget(none);
        column->addSpacing(T::noMatchGap);
    }
    const auto addGroups = [&](const QList<DownloadGroup> &groups, const QString &kind, bool byDefault) {
        for (const DownloadGroup &group : groups) {
            // The prefix keeps a series and an album with the same id apart: id 7 becomes
            // "series-7" or "album-7", each with its own open or closed state.
            const QString key = kind + u'-' + group.key;
            const bool album = kind == QLatin1String("album");
            const QString title = group.title();
            // Two keys are in play: toggling takes the prefixed one, while deleting takes the bare
            // id the controller compares with. Both closures copy what they need, since they run
            // after this function has returned.
            auto *section = new DownloadGroupSection(
                key, title, groupExpanded(key, byDefault), [this, key] { toggleGroup(key); },
                [this, key = group.key, title, album] {
                    startReportingFailure(confirmDeleteGroup(key, title, album), QStringLiteral("delete download group"));
                });
            SectionFocusScope::attach(section, QStringLiteral("downloads-") + key);
            // A closed group gets no column and so makes no tiles; opening it rebuilds the list
            // with one.
            if (groupExpanded(key, byDefault))
                section->setTiles(tileColumn(group.items));
            column->addWidget(section);
            column->addSpacing(T::sectionGap);
        }
    };
    // Series start open and albums closed; layoutKey() states the same defaults.
    addGroups(series, QStringLiteral("series"), true);
    addGroups(albums, QStringLiteral("album"), false);
    if (!singles.isEmpty()) {
        QVBoxLayout *tiles = nullptr;
        column->addWidget(focusSection(QStringLiteral("downloads-standalone"), T::tileGap, tiles));
        tiles->addWidget(tileColumn(singles));
    }
    if (const QList<MediaItem> offered = m_controller->offeredOffline(m_offline); !offered.isEmpty()) {
        column->addSpacing(T::sectionGap);
        auto *heading = new GlassLabel(l10n.downloadsAvailableOffline, T::offlineHeadingSize, QFont::Bold);
        column->addWidget(heading);
        column->addSpacing(T::tileGap);
        QVBoxLayout *tiles = nullptr;
        column->addWidget(focusSection(QStringLiteral("downloads-offline"), T::tileGap, tiles));
        for (const MediaItem &item : offered) {
            auto *tile = new AppListTile(item.title());
            tile->setObjectName(QStringLiteral("offline-") + item.id());
            // Films and series get the film glyph, and any other kind the note.
            tile->setLeadingGlyph(item.kind() == MediaKind::movie || item.kind() == MediaKind::series
                                      ? GlassGlyph::movie
                                      : GlassGlyph::musicNote);
            tile->setSubtitle(localizeSubtitleDigits(item.subtitle(), item.kind(), l10n));
            // The closure keeps its own copy of the title, because the list of offered titles ends
            // with this block.
            connect(tile, &QAbstractButton::clicked, this, [this, item] { openMediaItem(this, item); });
            SectionFocusItem::tag(tile, tile->objectName());
            tiles->addWidget(tile);
        }
    }
    m_listHost->addWidget(list);
    // Shown now rather than from the layout's queued show: the tiles in view are made
    // at once, and the focus below finds its tile again.
    list->show();
    m_list = list;
    if (!focusedName.isEmpty()) {
        // Finds nothing if the download has gone or its row is not among those made, and then no
        // focus is set here.
        if (auto *again = list->findChild<QWidget *>(focusedName))
            again->setFocus(Qt::OtherFocusReason);
    }
}

// Asks first and calls run only on a yes. The parameters are taken by value so that they live in
// the coroutine's frame; run in particular must last until the task it started is done.
QCoro::Task<void> DownloadsScreen::confirm(QString title, QString message, QString action,
                                           std::function<QCoro::Task<void>()> run)
{
    const AppLocalizations &l10n = appLocalizations();
    QPointer<DownloadsScreen> alive(this);
    auto asking = AppDialog::show(this, title, message,
                                  {GlassDialogAction{.label = l10n.downloadsConfirmCancel, .value = false},
                                   GlassDialogAction{.label = action, .destructive = true, .isDefault = true,
                                                     .value = true}});
    const QVariant answer = co_await std::move(asking);
    // The page may have closed while the dialog was open, so this is checked before run, whose
    // closures use the page's controller. A dismissed dialog whose answer does not convert to true
    // counts as no.
    if (!alive || !answer.toBool())
        co_return;
    auto running = run();
    co_await std::move(running);
}

QCoro::Task<void> DownloadsScreen::confirmDeleteItem(QString id)
{
    const AppLocalizations &l10n = appLocalizations();
    const std::optional<DownloadItem> item = downloadById(*m_controller, id);
    if (!item)
        co_return;
    // The closure holds the controller, a child of the page. That is enough because confirm()
    // calls it only while the page still exists.
    DownloadsController *controller = m_controller;
    auto asking = confirm(l10n.downloadsConfirmTitle(downloadItemDisplayTitle(l10n, *item)),
                          l10n.downloadsConfirmItemMessage, l10n.downloadsConfirmDelete,
                          [controller, id] { return controller->remove(id); });
    co_await std::move(asking);
}

QCoro::Task<void> DownloadsScreen::confirmDeleteGroup(QString key, QString title, bool album)
{
    const AppLocalizations &l10n = appLocalizations();
    DownloadsController *controller = m_controller;
    // The downloads to delete are gathered when this runs, after the user has agreed, so the group
    // is taken as it stands then and not as it was when the dialog opened.
    std::function<QCoro::Task<void>()> run = [controller, key, album] {
        return album ? controller->removeAllForAlbum(key) : controller->removeAllForSeries(key);
    };
    auto asking = confirm(l10n.downloadsConfirmTitle(title),
                          album ? l10n.downloadsConfirmAlbumMessage : l10n.downloadsConfirmSeriesMessage,
                          l10n.downloadsConfirmDelete, std::move(run));
    co_await std::move(asking);
}

// With filters set, removeAll() takes just the downloads that match them, and they are read once
// the user has confirmed.
QCoro::Task<void> DownloadsScreen::confirmDeleteAll()
{
    const AppLocalizations &l10n = appLocalizations();
    DownloadsController *controller = m_controller;
    auto asking = confirm(l10n.downloadsConfirmAllTitle, l10n.downloadsConfirmAllMessage, l10n.downloadsConfirmDeleteAll,
                          [controller] { return controller->removeAll(); });
    co_await std::move(asking);
}

QCoro::Task<void> DownloadsScreen::showQueueSheet(QString id)
{
    const AppLocalizations &l10n = appLocalizations();
    const std::optional<DownloadItem> item = downloadById(*m_controller, id);
    if (!item)
        co_return;
    QPointer<DownloadsScreen> alive(this);
    // The answer is an index into this list, so its order is tied to the test below: 0 moves the
    // download up, anything else moves it back.
    auto sheet = ListChoiceSheet::show(this, downloadItemDisplayTitle(l10n, *item),
                                       {{l10n.downloadsMoveUp, QString()}, {l10n.downloadsMoveDown, QString()}},
                                       QStringLiteral("downloads-queue-"));
    const std::optional<int> chosen = co_await std::move(sheet);
    if (!alive || !chosen)
        co_return;
    // Each choice shifts the priority by one step. If the download was removed while the sheet was
    // open, the controller finds no such id and does nothing.
    if (*chosen == 0)
        m_controller->bump(id);
    else
        m_controller->sendToBack(id);
}

// Ends in one of three ways: a success notice when the export started, an error notice when it
// threw ExportFailure, and silence when it returned false. Other exceptions pass on to whoever
// started the task.
QCoro::Task<void> DownloadsScreen::exportDownload(QString id)
{
    const std::optional<DownloadItem> item = downloadById(*m_controller, id);
    if (!item)
        co_return;
    QPointer<DownloadsScreen> alive(this);
    // The dialog may outlive the page: the export keeps its own hold on the port.
    const std::shared_ptr<SaveFilePort> port = m_savePort;
    bool started = false;
    bool failed = false;
    try {
        // The item is the coroutine's own copy and the port is held by the local pointer above, so
        // both references stay valid through the wait, even if the page closes.
        auto exporting = DownloadExporter::exportItem(*item, *port);
        started = co_await std::move(exporting);
    } catch (const ExportFailure &) {
        failed = true;
    }
    // Without the page there is nowhere to show a notice, so the result is dropped; the export
    // itself is not affected.
    if (!alive || (!started && !failed))
        co_return;
    const AppLocalizations &l10n = appLocalizations();
    GlassToast::show(this, failed ? QString(l10n.downloadsExportFailed) : QString(l10n.downloadsExportStarted),
                     {.kind = failed ? GlassToastKind::error : GlassToastKind::success,
                      .position = GlassToastPosition::top});
}

void DownloadsScreen::openDownload(const QString &id)
{
    // Looked up again because the tap carries only an id; a download that was deleted or is hidden
    // from the profile opens nothing.
    const std::optional<DownloadItem> item = downloadById(*m_controller, id);
    if (!item)
        return;
    // An episode has no page of its own: its file plays, from what its download keeps.
    if (isDownloadedEpisode(*item)) {
        playThroughGatedEntry(this, {downloadedMediaItem(*item)});
        return;
    }
    // A title the app has not seen elsewhere opens from what its download keeps.
    openMediaItem(this, m_controller->resolveMediaItem(item->mediaId).value_or(downloadedMediaItem(*item)));
}

}
