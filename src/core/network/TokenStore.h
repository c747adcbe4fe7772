#pragma once

#include "core/storage/SecureStore.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace zel {

// The signed-in session, kept as one JSON object in the secure store. The tokens are
// read from the store on every call; nothing is cached in memory.
class TokenStore {
public:
    static constexpr auto kSessionKey = "zel.session.v1";

    explicit TokenStore(SecureStore &store) : m_store(&store) {}

    // The stored object, or nothing when there is none. An entry that is not a JSON
    // object is deleted (so a damaged entry signs the user out instead of failing every
    // request). A failing keychain throws SecureStoreException and deletes nothing.
    QCoro::Task<std::optional<QJsonObject>> readSessionJson() const;
    QCoro::Task<void> writeSessionJson(const QJsonObject &session) const;
    QCoro::Task<void> clear() const;

    // The token under its key; a token that is present but not text throws FormatException.
    QCoro::Task<std::optional<QString>> accessToken() const;
    QCoro::Task<std::optional<QString>> refreshToken() const;

private:
    // The calls hand out coroutines bound to the store itself, so a TokenStore may be a
    // temporary: only the store has to outlive them.
    SecureStore *m_store = nullptr;
};

}
