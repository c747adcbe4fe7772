/*
 * Sends the account and avatar pack requests and turns the JSON answers into the app's types. Each
 * request is awaited through guardedAccountCall, so callers get one exception type for refusals
 * and lost connections. Parsing happens after that guard, so what it throws passes unchanged.
 */
#include "RemoteAccountRepository.h"

#include "AccountException.h"
#include "core/network/ApiClient.h"
#include "core/network/NetworkException.h"
#include "core/network/PathSegment.h"

namespace zel {
namespace {

// Server and transport failures become AccountException; anything else passes.
QCoro::Task<QJsonObject> guardedAccountCall(QCoro::Task<QJsonObject> call)
{
    try {
        // Awaited inside the try, because a task's exception surfaces at the await; handing the
        // task on would bypass both handlers.
        co_return co_await std::move(call);
    } catch (const ApiException &failure) {
        throw AccountException::fromApi(failure);
    } catch (const NetworkException &) {
        // AccountEditController compares against this code, so the two must stay the same.
        throw AccountException(QStringLiteral("NETWORK"));
    }
}

}

QCoro::Task<Account> RemoteAccountRepository::fetchAccount()
{
    const QJsonObject response = co_await guardedAccountCall(m_api.get(QStringLiteral("/account")));
    co_return accountFromJson(unwrapData(response));
}

QCoro::Task<AccountUpdateResult> RemoteAccountRepository::updateAccount(AccountUpdate update)
{
    const QJsonObject response = co_await guardedAccountCall(m_api.patch(QStringLiteral("/account"), update.toJson()));
    const QJsonObject data = unwrapData(response);
    const QJsonValue session = data.value(QStringLiteral("session"));
    // A session that is missing or not an object becomes an empty optional.
    co_return AccountUpdateResult{accountFromJson(data),
                                  session.isObject() ? std::optional(session.toObject()) : std::optional<QJsonObject>()};
}

QCoro::Task<QList<AvatarPack>> RemoteAccountRepository::fetchAvatarPacks()
{
    // The whole answer goes to the parser here, without unwrapData.
    co_return avatarPacksFromJson(co_await guardedAccountCall(m_api.get(QStringLiteral("/avatar-packs"))));
}

QCoro::Task<QJsonObject> RemoteAccountRepository::purchasePack(QString packId)
{
    const QJsonObject response = co_await guardedAccountCall(
        m_api.post(QStringLiteral("/avatar-packs/") + pathSegment(packId) + QStringLiteral("/purchase"), std::nullopt, true));
    co_return unwrapData(response);
}

}
