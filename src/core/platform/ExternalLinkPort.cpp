#include "ExternalLinkPort.h"

#include <QDesktopServices>
#include <QLoggingCategory>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(lcLinks, "zel.links")

ExternalLinkPort *g_port = nullptr;

}

LauncherExternalLinkPort::LauncherExternalLinkPort(Launcher launch)
    : m_launch(launch ? std::move(launch) : Launcher(&QDesktopServices::openUrl))
{
}

bool LauncherExternalLinkPort::isOpenable(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

QCoro::Task<bool> LauncherExternalLinkPort::openExternal(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!isOpenable(parsed)) {
        // The scheme only: the rest of a link may carry tokens.
        qCDebug(lcLinks) << "refused to open a link with scheme" << parsed.scheme();
        co_return false;
    }
    try {
        co_return m_launch(parsed);
    } catch (...) {
        co_return false;
    }
}

ExternalLinkPort &externalLinkPort()
{
    if (g_port)
        return *g_port;
    static LauncherExternalLinkPort port;
    return port;
}

void setExternalLinkPort(ExternalLinkPort *port) { g_port = port; }

}
