#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace zel {

// The API base the signed remote configuration may set, and the rule for acceptable
// API origins (https, on the brand domain, nothing but a path).
class ApiConfig {
public:
    // Sets the remote base to baseUrl (trailing "/" removed) + "/api/" + version.
    // Refuses any version other than "v1" and any origin that is not allowed.
    static bool applyRemoteBaseUrl(const QString &baseUrl, const QString &version);
    static bool isAllowedApiOrigin(const QUrl &uri);

    static const std::optional<QString> &remoteBaseUrl();
    // The remote base when set, else the compiled default.
    static QString effectiveBaseUrl();

    // Start-up marks the configuration resolved once the signed configuration has had
    // its say (applied, or continued offline). The process API client may only be
    // created after that, so it can never be fixed to a base chosen too early.
    static void markResolved();
    static bool isResolved();

    // Tests only: forget the remote base and the resolved mark.
    static void resetForTesting();
    // Test programs that run the whole application against a loopback service: every
    // API request goes to baseUrl, while the signed configuration is still checked as
    // shipped. The shipped program never calls it.
    static void redirectForTesting(const QString &baseUrl);
};

}
