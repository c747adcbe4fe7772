/*
 * Shows the upcoming queue as rows that can be played or removed. The controller owns the queue;
 * the sheet keeps no copy and rebuilds its whole body whenever the controller reports a change.
 * Removing a row therefore only tells the controller, and the list follows from its signal.
 * Playing a row first awaits the profile gate, then either closes the sheet and plays or shows a
 * toast. Keyboard focus is carried over by row number, as the widgets themselves are replaced.
 */
#include "UpNextSheet.h"

#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/playback/PlaybackController.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/controls/AppListTile.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/data/Profile.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "PlayerSheetList.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {

// The controller is held by reference and must outlive the sheet. The direct call to rebuild fills
// the sheet before any change is signalled.
UpNextSheet::UpNextSheet(PlaybackController &playback, QWidget *parent)
    : QWidget(parent), m_playback(playback), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("up-next-sheet"));
    m_column->setContentsMargins(0, 0, 0, 0);
    connect(&playback, &ChangeNotifier::changed, this, &UpNextSheet::rebuild);
    rebuild();
}

void UpNextSheet::show(QWidget *context, PlaybackController &playback)
{
    QCoro::Task<QVariant> sheet = AppBottomSheet::show(
        context, [&playback] { return new UpNextSheet(playback); }, appLocalizations().playerUpNextTitle);
    startReportingFailure(std::move(sheet), QStringLiteral("up-next sheet"));
}

// The item is taken by value and the context as a QPointer, because the row that started this may
// be gone by the time the verdict arrives.
QCoro::Task<void> UpNextSheet::playFromQueue(QPointer<QWidget> context, PlaybackController &playback, MediaItem item)
{
    QCoro::Task<ProfileGateVerdict> asking = resolveProfileGateVerdict(item);
    const ProfileGateVerdict verdict = co_await std::move(asking);
    // If the row was destroyed during the check, by a rebuild or by the sheet closing, the request
    // is dropped: nothing plays and no toast appears.
    if (!context)
        co_return;
    const AppLocalizations &l10n = appLocalizations();
    switch (verdict) {
    case ProfileGateVerdict::allowed: {
        // The overlay is closed before playback is awaited, so it does not stay up while the item
        // starts. From here on the context is not used again.
        GlassOverlayEntry::closeEnclosing(context);
        QCoro::Task<void> playing = playback.play(item);
        co_await std::move(playing);
        break;
    }
    case ProfileGateVerdict::blocked:
        GlassToast::show(context, l10n.profileContentBlockedToast, {.kind = GlassToastKind::error});
        break;
    case ProfileGateVerdict::unverified:
        GlassToast::show(context, l10n.profileGateUnverifiedToast, {.kind = GlassToastKind::error});
        break;
    }
}

void UpNextSheet::rebuild()
{
    // The row that had focus keeps it across the rebuild (or the one before it when it
    // went away), so removing rows with the keys walks up the list.
    int focusedRow = -1;
    // Read before the old body is hidden, since hiding it takes the focus away. Focus on a row's
    // remove button counts as that row, and -1 means the focus was not in the list.
    if (m_body) {
        const QWidget *focus = QApplication::focusWidget();
        for (QWidget *row : m_body->findChildren<GlassListTile *>()) {
            if (focus && (row == focus || row->isAncestorOf(focus)))
                focusedRow = row->property("upNextIndex").toInt();
        }
    }
    // Later: the press that removed a row may still be running inside it.
    if (m_body) {
        // The old body lives until the event loop deletes it, so it is hidden and taken out of the
        // layout now to leave its place to the new one.
        m_body->hide();
        m_column->removeWidget(m_body);
        m_body->deleteLater();
    }
    const AppLocalizations &l10n = appLocalizations();
    const QList<MediaItem> &upcoming = m_playback.upcomingQueue();
    if (upcoming.isEmpty()) {
        auto *empty = new GlassLabel(l10n.playerQueueEmpty, UpNextSheetTokens::emptyTextSize);
        empty->setObjectName(QStringLiteral("up-next-empty"));
        empty->setAlpha(UpNextSheetTokens::emptyAlpha);
        empty->setAlignment(Qt::AlignCenter);
        m_body = new QWidget;
        auto *padded = new QVBoxLayout(m_body);
        padded->setContentsMargins(0, UpNextSheetTokens::emptyPadding, 0, UpNextSheetTokens::emptyPadding);
        padded->addWidget(empty);
        m_column->addWidget(m_body);
        // With no row left to take it, the focus goes to the sheet itself.
        if (focusedRow >= 0)
            setFocus(Qt::OtherFocusReason);
        return;
    }
    auto *rows = new GlassGroupedSection;
    SectionFocusScope::attach(rows, QStringLiteral("up-next-sheet"));
    QList<GlassListTile *> tiles;
    for (qsizetype index = 0; index < upcoming.size(); ++index) {
        const MediaItem &item = upcoming[index];
        auto *tile = new AppListTile(item.title());
        tile->setObjectName(QStringLiteral("up-next-%1").arg(index));
        tile->setProperty("upNextIndex", int(index));
        tile->setSubtitle(localizeSubtitleDigits(item.subtitle(), item.kind(), l10n));
        auto *remove = new AppIconButton(GlassGlyph::close, l10n.playerRemoveFromQueue(item.title()));
        remove->setObjectName(QStringLiteral("up-next-remove-%1").arg(index));
        remove->setStyle(AppIconButtonStyle::plain);
        // The index is a position in the queue as it was at this rebuild, so it stays right only
        // as long as queue changes are signalled and the rows are made anew.
        remove->setOnPressed([this, index] { m_playback.removeFromQueue(index); });
        tile->setTrailing(remove);
        // The item is captured by copy, as the reference into the queue may not survive the next
        // change.
        connect(tile, &QAbstractButton::clicked, this, [this, tile, item] {
            startReportingFailure(playFromQueue(tile, m_playback, item), QStringLiteral("play from queue"));
        });
        rows->addRow(tile);
        tiles.append(tile);
    }
    m_body = new PlayerSheetList(rows);
    m_column->addWidget(m_body);
    // The old row number is capped to the last tile: removing row 2 of three leaves two tiles, so
    // min(2, 1) focuses row 1. Removing row 0 keeps 0, now the following item.
    if (focusedRow >= 0)
        tiles[qMin(focusedRow, int(tiles.size()) - 1)]->setFocus(Qt::OtherFocusReason);
}

}
