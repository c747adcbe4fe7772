#pragma once

#include "Ed25519TestKey.h"
#include "LoopbackServer.h"
#include "ScriptedCatalogue.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <chrono>

namespace zel::test {

// The streaming service as the whole application meets it, on one loopback server: the
// signed configuration (with a key pair made for this run) at "/config.json" and the
// REST API at the root. It signs in one account, issues access tokens that expire and
// refresh tokens that turn them over, refuses a request that brings any other token
// (or none where the account is needed) with 401, lists the account's
// profiles and serves each profile the home feed meant for it (by the
// X-Viewing-Profile-Id header). Faults go through server(): an enqueued answer (a
// status, a delay, a connection dropped mid-body) comes before the scripted one.
class ScriptedService {
public:
    static inline const QString email = QStringLiteral("sara@example.com");
    static inline const QString password = QStringLiteral("correct horse");
    // The title of the one rail of the home feed given to anyone without a feed of
    // their own.
    static inline const QString homeRailTitle = QStringLiteral("Fresh picks");
    // The same rail's title in a feed asked for in Persian (Accept-Language "fa").
    static inline const QString persianHomeRailTitle = QStringLiteral("تازه‌ها");

    explicit ScriptedService(std::chrono::seconds accessLifetime = std::chrono::minutes(15));

    bool isReady() const { return m_key.isValid() && m_server.port() != 0; }
    LoopbackServer &server() { return m_server; }
    const LoopbackServer &server() const { return m_server; }
    // Its titles, their manifests and media.
    ScriptedCatalogue &catalogue() { return m_catalogue; }

    // What the application under test is started with.
    QString configHost() const;
    QString configKey() const { return m_key.publicKeyBase64(); }
    QString apiBase() const { return m_server.baseUrl().toString(); }

    using Handler = std::function<ScriptedResponse(const RecordedRequest &)>;
    enum class Access { anyone, account };
    // Answers an API path. A request with a token that is not current is refused
    // whatever the path; one without a token only where the account is needed.
    void route(const QByteArray &path, Access access, Handler answer);

    // The profiles of the account, as GET /profiles lists them; at first one adult
    // profile, "p1" named "Sara".
    void setProfiles(const QJsonArray &profiles) { m_profiles = profiles; }
    // The home feed the profile with this id is given; "" is the feed without a profile.
    void setHomeFeed(const QString &profileId, const QJsonObject &feed) { m_feeds.insert(profileId, feed); }

    // Fields of the account that every session answer from now on carries besides the
    // tokens and the user ("has_premium", "trial_eligible", ...); at first none.
    void setAccountFields(const QJsonObject &fields) { m_accountFields = fields; }
    // The user the next sessions are for: another account signed in with the same
    // credentials, profiles (its own "p1") and feeds; at first "u-1".
    void setUserId(const QString &userId) { m_userId = userId; }

    // Every access token issued so far stops being accepted, as if its time had run out.
    void expireAccessTokens();
    // A slow refresh: each refresh token is turned over (or refused) as its request
    // arrives, and the answer waits for server().releaseHeld().
    void holdRefreshAnswers(bool hold) { m_holdRefreshes = hold; }

    // How often a refresh token was turned over, and how many requests came with an
    // access token that had expired (or with none where one was needed).
    int refreshCount() const { return m_refreshes; }
    int rejectedCount() const { return m_rejected; }
    // One line per request so far ("GET /feed/home"), for a failure message.
    QByteArray requestLog() const;

private:
    ScriptedResponse signIn(const RecordedRequest &request);
    ScriptedResponse refresh(const RecordedRequest &request);
    ScriptedResponse session();
    static QString bearerToken(const RecordedRequest &request);
    bool isAuthorised(const QString &token) const;

    Ed25519TestKey m_key;
    LoopbackServer m_server;
    std::chrono::seconds m_accessLifetime;
    QHash<QString, QDateTime> m_accessTokens; // token -> expiry
    QSet<QString> m_refreshTokens;
    int m_issued = 0;
    int m_refreshes = 0;
    int m_rejected = 0;
    bool m_holdRefreshes = false;
    QJsonArray m_profiles;
    QHash<QString, QJsonObject> m_feeds;
    QJsonObject m_accountFields;
    QString m_userId = QStringLiteral("u-1");
    ScriptedCatalogue m_catalogue{*this, std::chrono::minutes(10)};
};

}
