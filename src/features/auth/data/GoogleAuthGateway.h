#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace zel {

// What a completed Google sign-in hands to the service.
struct GoogleAuthResult {
    QString idToken;
    QString nonce;
    std::optional<QString> displayName;
};

// Runs the interactive Google sign-in. Nothing when the user cancelled; any other
// failure raises AuthException "auth.error.socialFailed".
class GoogleAuthGateway {
public:
    virtual ~GoogleAuthGateway() = default;
    virtual QCoro::Task<std::optional<GoogleAuthResult>> signIn() = 0;
};

}
