/*
 * Stands in for the streaming service: a signed configuration, sign-in and refresh, and API routes
 * behind a token check. Sign-in and refresh both end in session(), which records the new tokens
 * that later requests are checked against. Handlers added with route() run only once that check
 * has passed. Profiles, feeds and account fields are read when a request arrives, so a setter
 * called between two requests shows in the next answer that uses them.
 */
#include "ScriptedService.h"

#include "SignedConfigFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zel::test {
namespace {

QByteArray compact(const QJsonObject &json) { return QJsonDocument(json).toJson(QJsonDocument::Compact); }

QJsonObject bodyOf(const RecordedRequest &request) { return QJsonDocument::fromJson(request.body).object(); }

// The feed as the service words it for a Persian reader: the home rail's title.
QJsonObject inPersian(QJsonObject feed)
{
    QJsonArray sections = feed.value(QLatin1String("sections")).toArray();
    // section is a copy, so it has to be written back through the reference, and the array then
    // put back into the feed; without both steps the new title would be lost.
    for (QJsonValueRef sectionRef : sections) {
        QJsonObject section = sectionRef.toObject();
        if (section.value(QLatin1String("title")).toString() == ScriptedService::homeRailTitle)
            section.insert(QLatin1String("title"), ScriptedService::persianHomeRailTitle);
        sectionRef = section;
    }
    feed.insert(QLatin1String("sections"), sections);
    return feed;
}

}

ScriptedService::ScriptedService(std::chrono::seconds accessLifetime) : m_accessLifetime(accessLifetime)
{
    // A configuration every version of the app accepts, without an update offer.
    QJsonObject document = withMember(validConfigDocument(), QStringLiteral("app.minimum_supported_version"),
                                      QStringLiteral("0.0.1"));
    document = withMember(document, QStringLiteral("update.latest_version"), QStringLiteral("0.0.1"));
    // Signed once here, so each request for the configuration gets the same bytes.
    const QByteArray envelope = signedEnvelope(m_key, document).toUtf8();
    m_server.route("/config.json", [envelope](const RecordedRequest &) { return ScriptedResponse::json(envelope); });
    // The sign-in paths go straight to the server, past the token check in route(). Otherwise a
    // refresh that still carried an expired access token would be refused before its refresh token
    // was looked at.
    m_server.route("/auth/login", [this](const RecordedRequest &request) { return signIn(request); });
    m_server.route("/auth/refresh", [this](const RecordedRequest &request) { return refresh(request); });
    m_server.route("/auth/logout", [](const RecordedRequest &) { return ScriptedResponse::withStatus(204); });
    route("/profiles", Access::account, [this](const RecordedRequest &) {
        return ScriptedResponse::json(compact({{"data", m_profiles}}));
    });
    m_profiles = {QJsonObject{{"id", "p1"}, {"name", "Sara"}, {"avatar_index", 0}, {"maturity_level", "adult"}, {"is_kids", false}}};
    setHomeFeed(QString(), m_catalogue.homeFeed());
    route("/feed/home", Access::anyone, [this](const RecordedRequest &request) {
        const QString profile = QString::fromUtf8(request.header("X-Viewing-Profile-Id"));
        // A profile without a feed of its own, or a request without the header, gets the feed
        // stored under the empty id.
        QJsonObject feed = m_feeds.value(profile, m_feeds.value(QString()));
        // The prefix also covers regional forms such as "fa-IR".
        if (request.header("Accept-Language").startsWith("fa"))
            feed = inPersian(feed);
        return ScriptedResponse::json(compact(feed));
    });
}

QString ScriptedService::configHost() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.port()); }

ScriptedResponse ScriptedService::signIn(const RecordedRequest &request)
{
    const QJsonObject body = bodyOf(request);
    if (body.value("email").toString() != email || body.value("password").toString() != password)
        return ScriptedResponse::json(R"({"message":"Invalid email or password."})", 401);
    return session();
}

ScriptedResponse ScriptedService::refresh(const RecordedRequest &request)
{
    const QString token = bodyOf(request).value("refresh_token").toString();
    ScriptedResponse answer = ScriptedResponse::json(R"({"message":"Invalid refresh token."})", 401);
    // remove() is true only if the token was in the set, so a refresh token works once:
    // "refresh-1" brings "refresh-2", and sending "refresh-1" again gets 401.
    if (m_refreshTokens.remove(token)) {
        ++m_refreshes;
        answer = session();
    }
    answer.held = m_holdRefreshes;
    return answer;
}

ScriptedResponse ScriptedService::session()
{
    // One counter numbers both tokens, across sign-ins and refreshes: the third session gets
    // "access-3" and "refresh-3". Earlier access tokens stay valid until they expire or are
    // cleared.
    ++m_issued;
    const QString access = QStringLiteral("access-%1").arg(m_issued);
    const QString refresh = QStringLiteral("refresh-%1").arg(m_issued);
    const QDateTime expiry = QDateTime::currentDateTimeUtc().addSecs(m_accessLifetime.count());
    m_accessTokens.insert(access, expiry);
    m_refreshTokens.insert(refresh);
    QJsonObject answer = m_accountFields;
    const QJsonObject fields{{"access_token", access},
                             {"refresh_token", refresh},
                             {"expires_at", expiry.toString(Qt::ISODate)},
                             {"user_id", m_userId},
                             {"display_name", "Sara"},
                             {"email", email}};
    // Inserted after the account fields, so a token or user field wins over an account field of
    // the same name.
    for (auto field = fields.begin(); field != fields.end(); ++field)
        answer.insert(field.key(), field.value());
    return ScriptedResponse::json(compact(answer));
}

QByteArray ScriptedService::requestLog() const
{
    QByteArray log;
    for (const RecordedRequest &request : m_server.requests())
        log += request.method + ' ' + request.path() + '\n';
    return log;
}

// Refresh tokens are left alone, so the app can still get a new session.
void ScriptedService::expireAccessTokens() { m_accessTokens.clear(); }

QString ScriptedService::bearerToken(const RecordedRequest &request)
{
    const QByteArray header = request.header("Authorization");
    // Skips the seven characters of "Bearer "; a header with another scheme counts as no token.
    return header.startsWith("Bearer ") ? QString::fromUtf8(header.mid(7).trimmed()) : QString();
}

bool ScriptedService::isAuthorised(const QString &token) const
{
    const auto expiry = m_accessTokens.constFind(token);
    // The moment of expiry is already too late: a token issued at 12:00:00 for 15 minutes is
    // refused from 12:15:00 on.
    return expiry != m_accessTokens.constEnd() && QDateTime::currentDateTimeUtc() < *expiry;
}

void ScriptedService::route(const QByteArray &path, Access access, Handler answer)
{
    m_server.route(path, [this, access, answer = std::move(answer)](const RecordedRequest &request) {
        const QString token = bearerToken(request);
        // With no token, a route for anyone goes on to its handler, while an account route fails
        // here because the empty string is never among the issued tokens. A stale token is refused
        // on both.
        if ((!token.isEmpty() || access == Access::account) && !isAuthorised(token)) {
            ++m_rejected;
            return ScriptedResponse::json(R"({"message":"Token expired."})", 401);
        }
        return answer(request);
    });
}

}
