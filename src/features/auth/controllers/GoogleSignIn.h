#pragma once

#include "features/auth/data/GoogleAuthGateway.h"

#include <QUrl>
#include <chrono>
#include <functional>

namespace zel {

// Google sign-in in the system browser: the authorization code flow with PKCE (S256)
// and a nonce, answered on a loopback redirect (127.0.0.1 only). A browser that never
// comes back ends as a cancellation after the time limit.
class NativeGoogleAuthGateway final : public GoogleAuthGateway {
public:
    struct Options {
        QUrl authorizationUrl = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
        QUrl tokenUrl = QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
        QString clientId;
        QString clientSecret;
        std::chrono::milliseconds timeLimit = std::chrono::minutes(5);
    };

    // The build's client id and secret when none are given.
    explicit NativeGoogleAuthGateway(Options options = defaultOptions());

    QCoro::Task<std::optional<GoogleAuthResult>> signIn() override;

    static Options defaultOptions();

private:
    Options m_options;
};

// The process gateway over the build's Google client.
GoogleAuthGateway &appGoogleAuthGateway();

}
