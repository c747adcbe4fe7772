/*
 * Opens the update's download link outside the app and reports how that went; failures come back
 * as outcomes, not exceptions.
 */
#include "UpdateInstaller.h"

#include "core/platform/ExternalLinkPort.h"

namespace zel {

QCoro::Task<UpdateInstallOutcome> IoUpdateInstaller::install(UpdateConfig update, CancellationToken token,
                                                             UpdateProgressCallback)
{
    // The token is read only here, so a later cancellation does not stop the link from opening.
    if (token.isCancelled())
        co_return UpdateInstallOutcome::cancelled;
    // The configuration only admits https links; check again right where one leaves the app.
    if (update.downloadUrl.scheme() != QLatin1String("https") || update.downloadUrl.host().isEmpty())
        co_return UpdateInstallOutcome::installFailed;
    try {
        const bool opened = co_await externalLinkPort().openExternal(update.downloadUrl.toString(QUrl::FullyEncoded));
        co_return opened ? UpdateInstallOutcome::openedExternally : UpdateInstallOutcome::installFailed;
    } catch (...) {
        // A throw while opening counts the same as a refused open.
        co_return UpdateInstallOutcome::installFailed;
    }
}

std::shared_ptr<UpdateInstaller> createPlatformUpdateInstaller() { return std::make_shared<IoUpdateInstaller>(); }

}
