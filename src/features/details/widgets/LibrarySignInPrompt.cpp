/*
 * Decides whether saving to the library needs a session and, if so, asks the user in a dialog and
 * leads them to the sign-in page.
 */
#include "LibrarySignInPrompt.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/widgets/sheets/AppDialog.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/PendingIntent.h"
#include "l10n/AppLocalizations.h"

#include <QPointer>

namespace zel {

bool libraryWriteNeedsSignIn(bool remoteServiceSet)
{
    return remoteServiceSet && !demoAuthController().session();
}

QCoro::Task<void> promptLibrarySignIn(QWidget *context, QString reason)
{
    const AppLocalizations &l10n = appLocalizations();
    // The page may be destroyed while the dialog is open, so it is checked again after the wait.
    QPointer<QWidget> alive(context);
    auto asking = AppDialog::show(context, l10n.librarySignInToSaveTitle, reason,
                                  {GlassDialogAction{.label = l10n.libraryCancel, .value = false},
                                   GlassDialogAction{.label = l10n.librarySignInToSaveAction, .isDefault = true,
                                                     .value = true}},
                                  true);
    const QVariant answer = co_await std::move(asking);
    // An invalid answer converts to false and so counts as a cancel.
    if (!alive || !answer.toBool())
        co_return;
    // Stored before navigating, since afterwards the current location would be the sign-in page.
    demoPendingIntent().route = appHistory().currentLocation();
    goOrReplace(QStringLiteral("/auth"));
}

}
