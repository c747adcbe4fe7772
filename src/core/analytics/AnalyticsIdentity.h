#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace zel {

class AnalyticsService;

// Who is using the app, as analytics may know it.
struct AnalyticsIdentitySnapshot {
    std::optional<QString> userId; // the account id; absent when signed out
    QString tier;                   // "guest", "trial", "premium" or "free"
    QString locale;                 // the language-code setting
    QString profileKind;            // "guest", "kids", "teen", "adult" or "unknown"
};

// What the snapshot is built from: the session, the active profile and the settings.
struct AnalyticsIdentityFacts {
    struct Session {
        QString userId;
        bool inTrial = false;
        bool premiumActive = false;
    };
    struct Profile {
        bool isKids = false;
        QString maturityLevel;
    };
    std::optional<Session> session;
    std::optional<Profile> profile; // of the maturity cache; absent when it has none
    QString languageCode;
};

AnalyticsIdentitySnapshot analyticsIdentitySnapshot(const AnalyticsIdentityFacts &facts);

// The analytics user id of an account: the SHA-256 (lower-case hex) of the salted id,
// so that the account id itself never leaves the device.
QString hashAnalyticsUserId(const QString &accountId);

// Keeps the analytics user id and user properties in step with the identity, sending
// only what changed since the last sync.
class AnalyticsIdentity {
public:
    using ServiceGetter = std::function<AnalyticsService *()>;

    explicit AnalyticsIdentity(ServiceGetter service);

    void sync(const AnalyticsIdentitySnapshot &snapshot);
    // Forgets what was sent, so that the next sync sends everything again.
    void forget();

private:
    ServiceGetter m_service;
    bool m_userIdSent = false;
    std::optional<QString> m_lastUserId;
    QHash<QString, std::optional<QString>> m_sentProperties;
};

}
