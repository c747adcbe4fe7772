/*
 * Shows the option sheet of one playlist and carries out the choice. The main coroutine waits for
 * the sheet, then opens the playlist's page or awaits the rename or delete coroutine, each of
 * which asks its own question first. The playlist travels by value through these waits, while the
 * service is a reference and must outlive the whole task. The context widget may be destroyed
 * during a wait, so it is followed by a QPointer and tested before it is used again.
 */
#include "PlaylistOptionsSheet.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/widgets/sheets/AppDialog.h"
#include "features/library/controllers/LibraryPageActions.h"
#include "features/library/data/PlaylistMirror.h"
#include "features/library/data/PlaylistService.h"
#include "features/library/data/RemotePlaylistService.h"
#include "l10n/AppLocalizations.h"
#include "LibraryActionSheet.h"
#include "LibraryIcons.h"
#include "PlaylistNameSheet.h"

#include <QPointer>

namespace zel {
namespace {

// Names the rows of the sheet, so that a chosen index need not be compared with fixed numbers.
enum class PlaylistOption { open, rename, remove };

// Asks for the new name, starting from the current one, and renames by id. The context is not used
// after the question, so one test at the start is enough.
QCoro::Task<void> renameFromSheet(QPointer<QWidget> context, Playlist playlist, PlaylistService &service)
{
    if (!context)
        co_return;
    auto asking = PlaylistNameSheet::show(context, appLocalizations().libraryRenamePlaylist, playlist.name());
    const std::optional<QString> name = co_await std::move(asking);
    if (!name)
        co_return;
    auto renaming = renamePlaylist(service, appPlaylistRepository(), playlist.id(), *name);
    co_await std::move(renaming);
}

// Deletes after a confirmation. Cancel carries false, and an answer without a value also converts
// to false, so only the Delete action goes on. onChanged is called without a test and must hold a
// callable.
QCoro::Task<void> deleteFromSheet(QPointer<QWidget> context, Playlist playlist, std::function<void()> onChanged,
                                  PlaylistService &service)
{
    if (!context)
        co_return;
    const AppLocalizations &l10n = appLocalizations();
    auto asking = AppDialog::show(context, l10n.libraryDeletePlaylistTitle(playlist.name()),
                                  l10n.libraryDeletePlaylistMessage,
                                  {GlassDialogAction{.label = l10n.libraryCancel, .value = false},
                                   GlassDialogAction{.label = l10n.buttonDelete, .destructive = true, .value = true}});
    const QVariant answer = co_await std::move(asking);
    if (!answer.toBool())
        co_return;
    // Fetched after the answer, so the decision rests on the repository as it is then. It may be
    // null, which is enough for a playlist the local service knows.
    RemotePlaylistService *remote = appPlaylistRepository();
    // A playlist of the service alone can only go when the service can be asked.
    if (!service.byId(playlist.id()) && !remote)
        co_return;
    auto deleting = deletePlaylist(service, remote, playlist.id());
    co_await std::move(deleting);
    onChanged();
}

}

QCoro::Task<void> PlaylistOptionsSheet::show(QWidget *context, Playlist playlist, std::function<void()> onChanged,
                                             PlaylistService &service, bool showOpen)
{
    const AppLocalizations &l10n = appLocalizations();
    QList<LibraryAction> actions;
    // Runs parallel to actions: entry n here must describe row n there. Add or reorder rows in
    // both lists together.
    QList<PlaylistOption> options;
    if (showOpen) {
        actions << LibraryAction{QLatin1String(openName), l10n.libraryOpen, libraryIcon(63346)};
        options << PlaylistOption::open;
    }
    actions << LibraryAction{QLatin1String(renameName), l10n.libraryRename, libraryIcon(62334)};
    actions << LibraryAction{QLatin1String(deleteName), l10n.buttonDelete, libraryIcon(62660), true};
    options << PlaylistOption::rename << PlaylistOption::remove;

    QPointer<QWidget> alive(context);
    auto sheet = LibraryActionSheet::show(context, QString(), actions);
    const std::optional<int> chosen = co_await std::move(sheet);
    // A dismissed sheet and a context that went away meanwhile both end here with nothing changed.
    if (!chosen || !alive)
        co_return;
    // The index depends on showOpen: index 0 is open when that row is shown, and rename when it is
    // not.
    switch (options.at(*chosen)) {
    case PlaylistOption::open:
        goOrReplace(playlistLocation(playlist.id()));
        break;
    case PlaylistOption::rename: {
        auto renaming = renameFromSheet(alive, playlist, service);
        co_await std::move(renaming);
        break;
    }
    case PlaylistOption::remove: {
        // onChanged goes to the delete branch alone, which is why a rename never calls it.
        auto deleting = deleteFromSheet(alive, playlist, std::move(onChanged), service);
        co_await std::move(deleting);
        break;
    }
    }
}

}
