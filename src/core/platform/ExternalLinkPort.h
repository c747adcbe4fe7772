#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>

namespace zel {

// Opens links outside the application (the browser, the mail program).
class ExternalLinkPort {
public:
    virtual ~ExternalLinkPort() = default;
    // Answers whether the link was handed to the desktop; false for text that is not a
    // link this port opens, and on any failure.
    virtual QCoro::Task<bool> openExternal(const QString &url) = 0;
};

// Opens web (http, https) and mail (mailto) links through the desktop. Links come from
// the server and from users, so every other kind (file:, custom handlers that start
// programs) is refused with a debug line.
class LauncherExternalLinkPort : public ExternalLinkPort {
public:
    using Launcher = std::function<bool(const QUrl &)>;
    // The desktop's own opener unless another is given.
    explicit LauncherExternalLinkPort(Launcher launch = {});

    QCoro::Task<bool> openExternal(const QString &url) override;

    static bool isOpenable(const QUrl &url);

private:
    Launcher m_launch;
};

// The process port. Tests install their own with setExternalLinkPort and pass nullptr
// to restore the default.
ExternalLinkPort &externalLinkPort();
void setExternalLinkPort(ExternalLinkPort *port);

}
