/*
 * Shows one download as a row of artwork, title, status line, progress bar and action buttons. New
 * state enters through setItem(), which works out what holds the download back, refreshes the
 * texts and bar, and rebuilds the buttons only when the status, the hold or the file's presence
 * has changed. Pause, resume and retry go straight to the controller, while opening, exporting,
 * deleting and the queue sheet are emitted as signals for the owner to handle. m_shape remembers
 * what the present buttons were built for.
 */
#include "DownloadTile.h"

#include "core/focus/DpadKeys.h"
#include "core/focus/FocusFrameOverlay.h"
#include "core/focus/FocusTree.h"
#include "core/focus/SectionFocusItem.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "core/widgets/media/ArtworkImage.h"
#include "DownloadItemLabels.h"
#include "DownloadProgressBar.h"
#include "features/downloads/controllers/DownloadsController.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zel {
namespace {

constexpr QRgb kDownloadDestructiveRed = 0xFFFF453A;
constexpr qreal kDownloadResolvingRadius = 9;

GlassGlyph downloadArtGlyph(MediaKind kind)
{
    return kind == MediaKind::movie || kind == MediaKind::series ? GlassGlyph::movie : GlassGlyph::musicNote;
}

}

// The object names are built from item.id once, so a tile serves the same download for its whole
// life. The controller is held by reference and must outlive the tile.
DownloadTile::DownloadTile(DownloadsController &controller, const DownloadItem &item, QWidget *parent)
    : GlassSurface(GlassShape::superellipse(DownloadTileTokens::radius), GlassStyle::filled, parent),
      m_controller(controller), m_item(item)
{
    using T = DownloadTileTokens;
    setObjectName(QStringLiteral("download-") + item.id);
    // Tab focus only, so a mouse click does not move the focus onto the tile.
    setFocusPolicy(Qt::TabFocus);
    GlassSemantics::install();
    SectionFocusItem::tag(this, objectName());
    // A row of the list: entered on itself, its buttons reached across it.
    FocusTree::markRow(this);
    FocusFrameOverlay::track(this, T::radius);
    setPadding(QMargins(T::paddingHorizontal, T::paddingVertical, T::paddingHorizontal, T::paddingVertical));
    auto *row = new QHBoxLayout(this);
    row->setSpacing(T::gap);
    m_art = new ArtworkImage;
    m_art->setFixedSize(T::artSize, T::artSize);
    m_art->setSource(item.artUrl, item.artSeed, MediaShape::square, downloadArtGlyph(item.kind), T::artRadius);
    row->addWidget(m_art);

    auto *column = new QVBoxLayout;
    column->setSpacing(T::lineGap);
    m_title = new GlassLabel(QString(), T::titleSize, QFont::DemiBold);
    column->addWidget(m_title);
    m_statusRow = new QHBoxLayout;
    m_statusRow->setSpacing(T::lineGap);
    m_status = new GlassLabel(QString(), T::statusSize);
    m_status->setObjectName(QStringLiteral("download-status-") + item.id);
    m_status->setAlpha(T::statusAlpha);
    // The line changes with every progress report; its width is the row's, not its text's.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_statusRow->addWidget(m_status, 1);
    column->addLayout(m_statusRow);
    m_progress = new DownloadProgressBar;
    m_progress->setObjectName(QStringLiteral("download-progress-") + item.id);
    column->addWidget(m_progress);
    row->addLayout(column, 1);

    m_actions = new QWidget;
    m_actionsLayout = new QHBoxLayout(m_actions);
    m_actionsLayout->setContentsMargins(0, 0, 0, 0);
    m_actionsLayout->setSpacing(0);
    row->addWidget(m_actions);
    // Comes last, as it fills the labels, bar and action area made above. m_item already equals
    // item here, but m_shape is still empty, and that makes this first call do the full work.
    setItem(item);
}

// Searches the action area alone, so the change-setting button in the status row is not found
// here. Gives nullptr when the current state has no such button.
QWidget *DownloadTile::action(const QString &name) const { return m_actions->findChild<QWidget *>(name); }

// Read from the visible labels, so applyLines() has to run before a change is announced.
QString DownloadTile::semanticsLabel() const
{
    const QString separator = appLocalizations().detailListSeparator;
    return m_title->text() + separator + m_status->text();
}

QAccessible::State DownloadTile::semanticsState() const
{
    QAccessible::State state;
    state.focusable = true;
    state.focused = hasFocus();
    return state;
}

// Applies to finished movies and series only; for everything else the bar is left to the transfer.
std::optional<double> DownloadTile::watchFraction(const DownloadItem &item) const
{
    if (item.status != DownloadItemStatus::done || (item.kind != MediaKind::movie && item.kind != MediaKind::series))
        return std::nullopt;
    return m_controller.watchProgressFor(item.mediaId);
}

void DownloadTile::setItem(const DownloadItem &item)
{
    // Wi-Fi is asked first and wins when both conditions hold.
    const DownloadHold hold = m_controller.isWifiBlocked(item) ? DownloadHold::wifi
                              : m_controller.waitsForNetwork(item) ? DownloadHold::network
                                                                  : DownloadHold::none;
    const std::optional<double> watch = watchFraction(item);
    // Without the m_shape test the constructor's call would return here and leave the tile blank.
    if (m_shape && item == m_item && hold == m_shape->hold && watch == m_watch)
        return;
    // The file is looked for again only when the download's state or path moved.
    const bool recheckFile = !m_shape || item.status != m_item.status || item.filePath != m_item.filePath;
    // Progress reports reuse the remembered answer and stay off the disk. The checks run left to
    // right, so an unset path is not read, and m_shape is present whenever the old answer is used,
    // because a missing one forces the check.
    const bool exists = recheckFile ? item.status == DownloadItemStatus::done && item.filePath
                                          && QFileInfo::exists(*item.filePath)
                                    : m_shape->fileExists;
    m_item = item;
    m_watch = watch;
    applyLines(hold);
    const ActionShape shape{item.status, hold, exists};
    if (shape != m_shape) {
        // Stored before buildActions(), which reads the hold and the file's presence from it.
        m_shape = shape;
        buildActions();
        // Progress alone is not read out; a new state is.
        GlassSemantics::notifyChanged(this);
    }
}

void DownloadTile::applyLines(DownloadHold hold)
{
    const AppLocalizations &l10n = appLocalizations();
    m_title->setText(downloadItemDisplayTitle(l10n, m_item));
    m_status->setText(downloadStatusLine(l10n, m_item, hold));
    // Watch progress takes the bar over from the transfer: a finished movie watched to 0.4 shows
    // 40%, while a finished song has neither fraction and hides the bar.
    const std::optional<double> fraction = m_watch ? m_watch : downloadTransferFraction(m_item);
    m_progress->setVisible(fraction.has_value());
    m_progress->setValue(fraction.value_or(0));
}

// Appends to the action row, so the order of calls is the order on screen. For kind "pause" and id
// "42" the name is "download-pause-42". The button is returned for callers that adjust it further.
AppIconButton *DownloadTile::iconAction(const QString &kind, GlassGlyph glyph, const QString &label,
                                  std::function<void()> onPressed)
{
    auto *button = new AppIconButton(glyph, label);
    button->setObjectName(QStringLiteral("download-%1-%2").arg(kind, m_item.id));
    button->setStyle(AppIconButtonStyle::plain);
    button->setSize(AppButtonSize::small);
    button->setOnPressed(std::move(onPressed));
    SectionFocusItem::tag(button, button->objectName());
    m_actionsLayout->addWidget(button);
    return button;
}

// Removes the old buttons, then makes those for m_item.status, and finally puts the focus back.
// The hold only adds the change-setting button; the other buttons follow the status alone.
void DownloadTile::buildActions()
{
    const AppLocalizations &l10n = appLocalizations();
    // Has to be read before the old buttons are hidden and detached, as that takes the focus away
    // from them.
    const bool hadFocus = m_actions->isAncestorOf(focusWidget());
    // A button may be replaced from inside its own press (pause → paused): old ones go later.
    QList<QWidget *> old = m_actions->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // This button sits in the status row, outside m_actions, so the search above does not return
    // it.
    if (m_changeSetting)
        old << m_changeSetting;
    for (QWidget *widget : old) {
        widget->hide();
        // Going from queued to paused makes a new resume button with the same name. Clearing the
        // name and parent keeps lookups from finding the old one while it waits to be deleted.
        widget->setObjectName(QString());
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    m_changeSetting = nullptr;

    const QString title = downloadItemDisplayTitle(l10n, m_item);
    // The handlers that call the controller capture this copy and the controller itself, so they
    // do not depend on the tile or on a later m_item.
    const QString id = m_item.id;
    DownloadsController &controller = m_controller;
    if (m_shape->hold == DownloadHold::wifi) {
        auto *change = new AppTextButton(l10n.downloadsChangeSetting);
        change->setObjectName(QStringLiteral("download-change-setting-") + id);
        change->setSize(AppButtonSize::small);
        change->setAccessibleName(l10n.downloadsChangeSettingPrefix + title);
        change->setOnPressed([] { goOrReplace(QStringLiteral("/settings")); });
        SectionFocusItem::tag(change, change->objectName());
        m_statusRow->addWidget(change);
        m_changeSetting = change;
    }
    switch (m_item.status) {
    case DownloadItemStatus::resolving:
        m_actionsLayout->addWidget(new GlassActivityIndicator(kDownloadResolvingRadius));
        break;
    case DownloadItemStatus::queued:
        iconAction(QStringLiteral("resume"), GlassGlyph::play, l10n.downloadsActionResumePrefix + title,
                   [&controller, id] { controller.resume(id); });
        iconAction(QStringLiteral("more"), GlassGlyph::more, l10n.downloadsActionMorePrefix + title,
                   [this, id] { emit queueSheetRequested(id); });
        break;
    case DownloadItemStatus::downloading:
        iconAction(QStringLiteral("pause"), GlassGlyph::pause, l10n.downloadsActionPausePrefix + title,
                   [&controller, id] { controller.pause(id); });
        break;
    case DownloadItemStatus::paused:
        iconAction(QStringLiteral("resume"), GlassGlyph::play, l10n.downloadsActionResumePrefix + title,
                   [&controller, id] { controller.resume(id); });
        break;
    case DownloadItemStatus::done:
        // Export is offered only when the file was found, but delete follows either way, so a
        // finished entry with a missing file can still be removed. The export button is renamed
        // after it is made: look it up as "export-" plus the id, not "download-export-" plus the
        // id.
        if (m_shape->fileExists)
            iconAction(QStringLiteral("export"), GlassGlyph::download, l10n.downloadsActionExportPrefix + title,
                       [this, id] { emit exportRequested(id); })
                ->setObjectName(QStringLiteral("export-") + id);
        [[fallthrough]];
    case DownloadItemStatus::canceled:
        iconAction(QStringLiteral("delete"), GlassGlyph::trash, l10n.downloadsActionDeletePrefix + title,
                   [this, id] { emit deleteRequested(id); })
            ->setTint(QColor::fromRgba(kDownloadDestructiveRed));
        break;
    case DownloadItemStatus::failed:
    case DownloadItemStatus::integrityFailed:
        iconAction(QStringLiteral("retry"), GlassGlyph::refresh, l10n.downloadsActionRetryPrefix + title,
                   [&controller, id] { controller.retry(id); });
        break;
    // Renewal leads to the premium page instead of asking the controller to retry.
    case DownloadItemStatus::premiumLocked:
        iconAction(QStringLiteral("renew"), GlassGlyph::refresh, l10n.downloadsActionRenewPrefix + title,
                   [] { goOrReplace(QStringLiteral("/premium")); });
        break;
    }
    // Keeps someone using keys or a remote on this row when the pressed button is replaced. The
    // old buttons are already detached, so the search finds a new one; while resolving there is
    // only the spinner, and no focus is set.
    if (hadFocus) {
        if (auto *first = m_actions->findChild<AppIconButton *>())
            first->setFocus(Qt::OtherFocusReason);
    }
}

void DownloadTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Opens on release, and only inside the tile, so dragging off before letting go cancels. The
    // base handler still runs on this tile afterwards, so a receiver must not delete it directly
    // from the signal.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && opens())
        emit openRequested(m_item.id);
    GlassSurface::mouseReleaseEvent(event);
}

void DownloadTile::keyPressEvent(QKeyEvent *event)
{
    // The key is used up only when the tile can open; otherwise it goes on to the base class like
    // any other key.
    if (isDpadActivateKey(event) && opens()) {
        event->accept();
        emit openRequested(m_item.id);
        return;
    }
    GlassSurface::keyPressEvent(event);
}

}
