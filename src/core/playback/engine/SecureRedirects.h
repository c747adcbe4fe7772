#pragma once

#include "base/NetworkGate.h"

#include <QCoroTask>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <optional>

namespace zel {

// Follows the redirects of an https media address before the player opens it: the
// player follows none, since ffmpeg would follow one to plain http and send the request
// before anyone could refuse it. Qt refuses a redirect to plain http before it sends
// anything; the certificates are checked against the authorities the player trusts.
class SecureRedirects {
public:
    // The address the media is at, or why it may not be opened.
    struct Outcome {
        QUrl url;
        std::optional<QString> refusal;
    };

    // caBundle: the PEM file of trusted authorities; empty for the system's own.
    explicit SecureRedirects(const QString &caBundle);

    // One ranged request for the first byte. An answer that is not a redirect (an error
    // status too) leaves the player to meet it at the address it came from.
    QCoro::Task<Outcome> follow(QUrl url);

private:
    GatedNetworkAccessManager m_network;
    QSslConfiguration m_tls;
};

}
