/*
 * Opens an installer's link or puts it on the clipboard, with a toast to confirm the copy. Neither
 * action keeps state between calls.
 */
#include "ReleaseActions.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/platform/ExternalLinkPort.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zel {

// The file is taken by value because the coroutine outlives the call that started it. The widget
// may be destroyed during the wait, so it is checked again afterwards; the link is copied even
// then, without the toast.
QCoro::Task<void> ReleaseActions::download(QPointer<QWidget> context, AppReleaseFile file)
{
    auto opening = externalLinkPort().openExternal(file.downloadUrl);
    const bool opened = co_await std::move(opening);
    if (opened)
        co_return;
    QGuiApplication::clipboard()->setText(file.downloadUrl);
    if (context)
        GlassToast::show(context, appLocalizations().releasesLinkCopiedInstead, {.position = GlassToastPosition::top});
}

void ReleaseActions::share(QWidget *context, const AppReleaseFile &file)
{
    const AppLocalizations &l10n = appLocalizations();
    QGuiApplication::clipboard()->setText(
        l10n.releasesShareText(file.version, releasePlatformName(file.platform, l10n), file.downloadUrl));
    if (context)
        GlassToast::show(context, l10n.releasesLinkCopied, {.position = GlassToastPosition::top});
}

}
