/*
 * Opens the store page of the chosen player and reports openedFallback whether the opener answers
 * true or false; the media address goes unused.
 */
#include "ExternalPlayerAppDispatcher.h"

namespace zel {

ExternalPlayerAppDispatcher::ExternalPlayerAppDispatcher(ExternalUrlOpener openUrl) : m_openUrl(std::move(openUrl)) {}

QCoro::Task<ExternalHandoffOutcome> ExternalPlayerAppDispatcher::dispatch(ExternalPlayerApp app, QUrl url)
{
    Q_UNUSED(url); // no channel carries it here
    const QString listing = playStoreUri(app).toString();
    QCoro::Task<bool> open = m_openUrl(listing);
    co_await std::move(open);
    co_return ExternalHandoffOutcome::openedFallback;
}

}
