/*
 * Builds the content of the add sheet and carries out the choice made there. A row for a new
 * playlist stands on top, with either a hint or a height-capped list of playlists below it. A tap
 * on a listed playlist goes straight to addAndAnnounce, while the new-playlist row first asks for
 * a name and creates the playlist, then takes the same path. That shared last step stores the
 * item, starts the server copy, closes the sheet and shows the toast, in this order. The window is
 * held through QPointer in the click handlers, as it may be gone by the time they run.
 */
#include "AddToPlaylistSheet.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/models/MediaItem.h"
#include "core/widgets/controls/AppListTile.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "core/widgets/sheets/PickerCheckTile.h"
#include "features/library/data/PlaylistMirror.h"
#include "features/library/data/PlaylistService.h"
#include "features/library/data/RemotePlaylistService.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "PlaylistNameSheet.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zel {
namespace {

using Tokens = AddToPlaylistSheetTokens;

// A scroll area as tall as its content, but never taller than a fraction of its
// window's height.
class CappedScrollArea final : public QScrollArea {
public:
    CappedScrollArea()
    {
        setFrameShape(QFrame::NoFrame);
        // Like the kit's rails: no bars; the wheel and moving focus scroll the list.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        setAttribute(Qt::WA_TranslucentBackground);
        viewport()->setAutoFillBackground(false);
        // A fixed vertical policy makes the layout use the height from sizeHint as it is, so the
        // cap cannot be stretched away.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // With a window 800 high and the fraction 0.4 the cap is 320: rows of 500 in total give 320
    // and scroll, rows of 200 give 200. Without a content widget the height is 0.
    QSize sizeHint() const override
    {
        const int content = widget() ? widget()->sizeHint().height() : 0;
        const int cap = int(window()->height() * Tokens::listMaxHeightFraction);
        return {QScrollArea::sizeHint().width(), std::min(content, cap)};
    }

protected:
    bool event(QEvent *event) override
    {
        // The cap follows the window the list ends up in, and its later sizes.
        if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
            // Only the current window may be watched, so the filter leaves the former one before
            // it moves on. The QPointer is null if that window has been destroyed.
            if (m_window)
                m_window->removeEventFilter(this);
            m_window = window();
            m_window->installEventFilter(this);
            // Makes the parent layout ask sizeHint again, now measured against the new window.
            updateGeometry();
        }
        return QScrollArea::event(event);
    }

    // Watches without swallowing the event. The base class must still be called, because
    // QScrollArea uses this same filter to follow the size of its content widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
};

// Adds the item (nothing changes when the playlist holds it already), starts the copy
// to the server, closes the sheet around `inSheet` and says what happened.
void addAndAnnounce(QWidget *window, QWidget *inSheet, const Playlist &chosen, const QString &itemId)
{
    PlaylistService &service = demoPlaylistService();
    // The row carries a copy made when the sheet was built, so the current state is read again by
    // id. If the service no longer finds it, the copy stands in.
    const Playlist playlist = service.byId(chosen.id()).value_or(chosen);
    // Must be worked out before addItem, or the toast could not tell a new item from one that was
    // there already.
    const bool alreadyThere = playlist.itemIds().contains(itemId);
    service.addItem(playlist.id(), itemId);
    // Started and left running; the user is not kept waiting for the server.
    if (RemotePlaylistService *remote = appPlaylistRepository())
        mirrorAddedItem(*remote, playlist, itemId);
    GlassOverlayEntry::closeEnclosing(inSheet);
    // Checked only here, so the item is stored even when there is no window left to show a toast
    // on.
    if (!window)
        return;
    const AppLocalizations &l10n = appLocalizations();
    GlassToast::show(window, alreadyThere ? l10n.libraryAddToPlaylistAlreadyToast(playlist.name())
                                          : l10n.libraryAddToPlaylistAddedToast(playlist.name()));
}

// Arguments are taken by value and the widgets as QPointer, since the coroutine is suspended while
// the user types and either widget may be destroyed meanwhile.
QCoro::Task<void> createAndAdd(QPointer<QWidget> window, QPointer<QWidget> inSheet, QString itemId)
{
    if (!window)
        co_return;
    auto ask = PlaylistNameSheet::show(window, appLocalizations().libraryNewPlaylist);
    const std::optional<QString> name = co_await std::move(ask);
    // No name means that nothing is created or added, and the add sheet is not closed from here.
    if (!name)
        co_return;
    const Playlist created = demoPlaylistService().create(*name);
    addAndAnnounce(window, inSheet, created, itemId);
}

QWidget *buildPlaylistList(QWidget *window, const QList<Playlist> &playlists, const QString &itemId)
{
    const AppLocalizations &l10n = appLocalizations();
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    SectionFocusScope::attach(rows, QStringLiteral("add-to-playlist:") + itemId);
    for (const Playlist &playlist : playlists) {
        // The check mark shows whether the playlist held the item when the list was built.
        auto *tile = new PickerCheckTile(playlist.name(), playlist.itemIds().contains(itemId));
        tile->setLeadingGlyph(GlassGlyph::playlist);
        tile->setSubtitle(l10n.libraryPlaylistItemCount(playlist.itemIds().size()));
        SectionFocusItem::tag(tile, playlist.id());
        // The tile is also the context object, so the connection ends with it. It is passed on as
        // the widget whose enclosing sheet gets closed.
        QObject::connect(tile, &QAbstractButton::clicked, tile, [window = QPointer<QWidget>(window), tile, playlist, itemId] {
            addAndAnnounce(window, tile, playlist, itemId);
        });
        column->addWidget(tile);
    }
    auto *area = new CappedScrollArea;
    area->setObjectName(QLatin1String(AddToPlaylistSheet::listName));
    // setWidget takes ownership of the rows and turns their background fill on, so switching the
    // fill off has to come after it.
    area->setWidget(rows);
    // The sheet's glass shows through the list.
    rows->setAutoFillBackground(false);
    return area;
}

QWidget *buildContent(QWidget *window, const QString &itemId)
{
    const AppLocalizations &l10n = appLocalizations();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *newPlaylist = new AppListTile(l10n.libraryNewPlaylist);
    newPlaylist->setObjectName(QLatin1String(AddToPlaylistSheet::newPlaylistName));
    newPlaylist->setLeadingGlyph(GlassGlyph::add);
    // The row hands itself over as the widget inside the sheet, which lets createAndAdd close the
    // right sheet after the name has been entered.
    QObject::connect(newPlaylist, &QAbstractButton::clicked, newPlaylist,
                     [window = QPointer<QWidget>(window), sheet = QPointer<QWidget>(newPlaylist), itemId] {
                         createAndAdd(window, sheet, itemId);
                     });
    column->addWidget(newPlaylist);

    const QList<Playlist> playlists = demoPlaylistService().playlists();
    if (playlists.isEmpty()) {
        auto *hint = new GlassLabel(l10n.libraryAddToPlaylistEmptyHint, Tokens::hintSize);
        hint->setObjectName(QLatin1String(AddToPlaylistSheet::hintName));
        hint->setLines(GlassLabel::Lines::wrap);
        hint->setAlpha(Tokens::hintAlpha);
        auto *padded = new QWidget;
        auto *box = new QVBoxLayout(padded);
        box->setContentsMargins(Tokens::hintPaddingStart, Tokens::hintPaddingTop, Tokens::hintPaddingEnd,
                                Tokens::hintPaddingBottom);
        box->addWidget(hint);
        column->addWidget(padded);
    } else {
        column->addWidget(buildPlaylistList(window, playlists, itemId));
    }
    return content;
}

}

QCoro::Task<void> AddToPlaylistSheet::show(QWidget *context, MediaItem item)
{
    // The top-level window is passed on rather than the context, so the toast has a place outside
    // the closing sheet.
    QWidget *window = context->window();
    const QString itemId = item.id();
    auto sheet = AppBottomSheet::show(context, [window, itemId] { return buildContent(window, itemId); },
                                      appLocalizations().libraryAddToPlaylistTitle);
    co_await std::move(sheet);
}

}
