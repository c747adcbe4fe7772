/*
 * Makes up sessions from the email given and holds one at a time, with an optional copy in a
 * preferences store. Signing in, signing out and session updates all pass through replace(), which
 * keeps the held session, the stored copy and the auth event in step. Taking up a stored session
 * at start is the exception: it sets the session directly and emits no event here.
 */
#include "DemoAuthRepository.h"

#include "AuthException.h"
#include "base/Clock.h"
#include "core/data/ActiveProfile.h"
#include "core/data/ViewerChange.h"
#include "core/storage/KeyValueStore.h"
#include "core/utils/StableHash.h"

#include <QJsonDocument>

namespace zel {

DemoAuthRepository::DemoAuthRepository(KeyValueStore *preferences, QObject *parent)
    : AuthRepository(parent), m_preferences(nullptr)
{
    if (preferences)
        keepSessionIn(*preferences);
}

void DemoAuthRepository::keepSessionIn(KeyValueStore &preferences)
{
    m_preferences = &preferences;
    // A session already held wins over the stored one. It is first written to the store by the
    // next replace().
    if (currentSession())
        return;
    const std::optional<QString> stored = m_preferences->getString(QString::fromLatin1(kSessionKey));
    if (!stored)
        return;
    try {
        setCurrentSession(sessionFromJson(QJsonDocument::fromJson(stored->toUtf8()).object()));
    } catch (const FormatException &) {
        // Removed so that the same unreadable record is not met again at the next start.
        m_preferences->remove(QString::fromLatin1(kSessionKey));
    }
}

void DemoAuthRepository::replace(std::optional<Session> session)
{
    // The session and its stored copy change before the event goes out, so listeners already find
    // the new state.
    setCurrentSession(session);
    if (m_preferences) {
        const QString key = QString::fromLatin1(kSessionKey);
        if (session)
            m_preferences->setString(key, QString::fromUtf8(QJsonDocument(sessionToJson(*session)).toJson(QJsonDocument::Compact)));
        else
            m_preferences->remove(key);
    }
    emitAuthEvent(session ? AuthEvent::authenticated : AuthEvent::unauthenticated);
}

Session DemoAuthRepository::signIn(const QString &email, const std::optional<QString> &displayName)
{
    // Both the user id and the art seed come from the email alone, so signing in again with the
    // same email gives the same user.
    const qint64 emailHash = stableStringHash(email);
    Session session;
    session.userId = QStringLiteral("user-") + QString::number(emailHash);
    // The time makes the token differ between sign-ins at different milliseconds: a clock at 5 ms
    // contributes 5000.
    session.accessToken = QStringLiteral("demo-access-%1-%2").arg(session.userId).arg(appClock().nowMs() * 1000);
    session.refreshToken = QStringLiteral("demo-refresh-") + session.userId;
    // Without a given name, the part before the first "@" is used, or the whole text when there is
    // none: "ann@home" becomes "ann".
    session.displayName = displayName.value_or(email.section(QLatin1Char('@'), 0, 0));
    session.email = email;
    session.artSeed = emailHash;
    replace(session);
    return session;
}

QCoro::Task<Session> DemoAuthRepository::login(QString email, QString password)
{
    if (email.isEmpty() || password.isEmpty())
        throw AuthException(QStringLiteral("auth.error.invalidCredentials"));
    co_return signIn(email, std::nullopt);
}

QCoro::Task<Session> DemoAuthRepository::registerAccount(QString displayName, QString email, QString password)
{
    if (displayName.isEmpty() || email.isEmpty() || password.isEmpty())
        throw AuthException(QStringLiteral("auth.error.invalidRegistration"));
    co_return signIn(email, displayName);
}

QCoro::Task<std::optional<Session>> DemoAuthRepository::signInWithSocial(QString)
{
    // The provider is ignored and the same fixed account is signed in. The result always holds a
    // session, so the cancelled case does not arise here.
    co_return signIn(QStringLiteral("google.user@zelvanta.example"), QStringLiteral("Google User"));
}

QCoro::Task<void> DemoAuthRepository::sendPasswordReset(QString) { co_return; }

QCoro::Task<void> DemoAuthRepository::resetPassword(QString, QString, QString) { co_return; }

QCoro::Task<void> DemoAuthRepository::logout(bool)
{
    // Awaited before the session is dropped, so the work done on leaving still finds the session
    // and the active profile.
    if (currentSession())
        co_await viewerChange().leave(activeProfileId().value(), ViewerChangeKind::signOut);
    // Runs without a session as well: the stored record is removed and the unauthenticated event
    // still goes out.
    replace(std::nullopt);
    co_return;
}

QCoro::Task<void> DemoAuthRepository::deleteAccount(QString password)
{
    // Only emptiness is checked, as no password is kept to compare with.
    if (password.isEmpty())
        throw AuthException(QStringLiteral("auth.error.wrongPassword"));
    if (currentSession())
        co_await viewerChange().leave(activeProfileId().value(), ViewerChangeKind::signOut);
    replace(std::nullopt);
    co_return;
}

void DemoAuthRepository::updateSession(const std::function<Session(const Session &)> &update)
{
    // Without a session the callback is not run. Otherwise its result replaces the whole session
    // and the authenticated event is emitted again.
    if (currentSession())
        replace(update(*currentSession()));
}

}
