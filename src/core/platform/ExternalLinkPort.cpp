/*
 * Checks a link and hands it to a launcher, which by default is the desktop's URL opener. The text
 * is parsed strictly and passed through isOpenable before the launch; a refusal and an exception
 * both come back as false. A process-wide pointer decides which port callers get.
 */
#include "ExternalLinkPort.h"

#include "base/ProcessServices.h"
#include "base/WebUrl.h"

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
    if (isWebUrl(url))
        return true;
    // A bare "mailto:" has an empty path and is refused.
    return url.isValid() && url.scheme().toLower() == QLatin1String("mailto") && !url.path().isEmpty();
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
    return ProcessServices::get([] { return std::make_unique<LauncherExternalLinkPort>(); });
}

// The pointer is not owned: the port must outlive its installation.
void setExternalLinkPort(ExternalLinkPort *port) { g_port = port; }

}
