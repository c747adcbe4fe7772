#include "ExternalDownloadDispatcher.h"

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
    static ExternalDownloadDispatcher dispatcher;
    return dispatcher;
}

}
