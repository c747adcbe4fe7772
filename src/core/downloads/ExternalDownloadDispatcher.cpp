#include "ExternalDownloadDispatcher.h"

#include "core/platform/ExternalLinkPort.h"

namespace zel {

QCoro::Task<ExternalDownloadOutcome> ExternalDownloadDispatcher::launchBrowser(QString url)
{
    co_await externalLinkPort().openExternal(url);
    co_return ExternalDownloadOutcome::openedBrowser;
}

ExternalDownloadDispatcher &externalDownloadDispatcher()
{
    static ExternalDownloadDispatcher dispatcher;
    return dispatcher;
}

}
