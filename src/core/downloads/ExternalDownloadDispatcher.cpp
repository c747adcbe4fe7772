/*
 * Opens the address through the external-link port and answers openedBrowser once the port's task
 * has finished; an exception thrown by that task reaches the caller instead.
 */
#include "ExternalDownloadDispatcher.h"

#include "base/ProcessServices.h"
#include "core/platform/ExternalLinkPort.h"

namespace zel {

QCoro::Task<ExternalDownloadOutcome> ExternalDownloadDispatcher::launchBrowser(QString url)
{
    auto opening = externalLinkPort().openExternal(url);
    co_await std::move(opening);
    co_return ExternalDownloadOutcome::openedBrowser;
}

ExternalDownloadDispatcher &externalDownloadDispatcher()
{
    return ProcessServices::get([] { return std::make_unique<ExternalDownloadDispatcher>(); });
}

}
