#include "ExternalLinkPort.h"

#include <QDesktopServices>
#include <QUrl>

namespace zel {
namespace {

ExternalLinkPort *g_port = nullptr;

}

bool LauncherExternalLinkPort::openExternal(const QString &url)
{
    const QUrl uri(url, QUrl::StrictMode);
    if (!uri.isValid() || uri.isRelative())
        return false;
    return QDesktopServices::openUrl(uri);
}

ExternalLinkPort &externalLinkPort()
{
    static LauncherExternalLinkPort launcher;
    return g_port ? *g_port : launcher;
}

void setExternalLinkPort(ExternalLinkPort *port) { g_port = port; }

}
