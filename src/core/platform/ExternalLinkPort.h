#pragma once

#include <QString>

namespace zel {

// Opens links outside the application, in the program the system picks for them.
class ExternalLinkPort {
public:
    virtual ~ExternalLinkPort() = default;
    // False when the text is not a URL or the system refused to open it.
    virtual bool openExternal(const QString &url) = 0;
};

// Hands links to the desktop (the default browser for web links).
class LauncherExternalLinkPort final : public ExternalLinkPort {
public:
    bool openExternal(const QString &url) override;
};

// The process port. Tests install their own; nullptr restores the default.
ExternalLinkPort &externalLinkPort();
void setExternalLinkPort(ExternalLinkPort *port);

}
