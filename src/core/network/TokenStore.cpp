/*
 * Stores and reads the session as compact JSON text under a single key of the secure store. Both
 * token getters go through readToken, which first loads the whole session with readSession, so
 * asking for a token also removes a damaged entry.
 */
#include "TokenStore.h"

#include <QJsonDocument>

namespace zel {
namespace {

QString sessionKey() { return QString::fromLatin1(TokenStore::kSessionKey); }

QCoro::Task<std::optional<QJsonObject>> readSession(SecureStore &store)
{
    const std::optional<QString> stored = co_await store.read(sessionKey());
    if (!stored)
        co_return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (document.isObject())
        co_return document.object();
    co_await store.remove(sessionKey());
    co_return std::nullopt;
}

// field is taken by value so the coroutine keeps its own copy; the callers pass a temporary that
// is gone once they return the task.
QCoro::Task<std::optional<QString>> readToken(SecureStore &store, QString field)
{
    const std::optional<QJsonObject> session = co_await readSession(store);
    // No session and a session without the field both mean no token; a JSON null is present but
    // not text, so it throws below.
    if (!session || !session->contains(field))
        co_return std::nullopt;
    const QJsonValue token = session->value(field);
    if (!token.isString())
        throw FormatException(QStringLiteral("stored session: \"%1\" is not text").arg(field));
    co_return token.toString();
}

}

QCoro::Task<std::optional<QJsonObject>> TokenStore::readSessionJson() const { return readSession(*m_store); }

QCoro::Task<void> TokenStore::writeSessionJson(const QJsonObject &session) const
{
    return m_store->write(sessionKey(), QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact)));
}

QCoro::Task<void> TokenStore::clear() const { return m_store->remove(sessionKey()); }

QCoro::Task<std::optional<QString>> TokenStore::accessToken() const
{
    return readToken(*m_store, QStringLiteral("access_token"));
}

QCoro::Task<std::optional<QString>> TokenStore::refreshToken() const
{
    return readToken(*m_store, QStringLiteral("refresh_token"));
}

}
