/*
 * Fetches and changes the account, lists avatar packs and buys one, through the REST client. The
 * methods share one path: the client's task is wrapped so that its failures turn into
 * AccountException, the response is awaited, and the JSON is then decoded. Decoding happens
 * outside the wrapper, so what it raises reaches the caller unchanged.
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
        // The call is awaited inside the try because a failure stored in its task is raised here,
        // not where the task was made.
        co_return co_await std::move(call);
    } catch (const ApiException &failure) {
        throw AccountException::fromApi(failure);
    } catch (const NetworkException &) {
        throw AccountException(QStringLiteral("NETWORK"));
    }
}

}

QCoro::Task<Account> RemoteAccountRepository::fetchAccount()
{
    QCoro::Task<QJsonObject> request = guardedAccountCall(m_api.get(QStringLiteral("/account")));
    const QJsonObject response = co_await std::move(request);
    co_return accountFromJson(unwrapData(response));
}

QCoro::Task<AccountUpdateResult> RemoteAccountRepository::updateAccount(AccountUpdate update)
{
    QCoro::Task<QJsonObject> request = guardedAccountCall(m_api.patch(QStringLiteral("/account"), update.toJson()));
    const QJsonObject response = co_await std::move(request);
    const QJsonObject data = unwrapData(response);
    // The answer may carry a session beside the account fields. If it is absent, null or not an
    // object, the result holds no session.
    const QJsonValue session = data.value(QStringLiteral("session"));
    co_return AccountUpdateResult{accountFromJson(data),
                                  session.isObject() ? std::optional(session.toObject()) : std::optional<QJsonObject>()};
}

QCoro::Task<QList<AvatarPack>> RemoteAccountRepository::fetchAvatarPacks()
{
    QCoro::Task<QJsonObject> request = guardedAccountCall(m_api.get(QStringLiteral("/avatar-packs")));
    const QJsonObject response = co_await std::move(request);
    // Gets the whole response, not the unwrapped data as in fetchAccount().
    co_return avatarPacksFromJson(response);
}

QCoro::Task<QJsonObject> RemoteAccountRepository::purchasePack(QString packId)
{
    // The id goes through pathSegment() because it becomes one part of the route.
    QCoro::Task<QJsonObject> request = guardedAccountCall(
        m_api.post(QStringLiteral("/avatar-packs/") + pathSegment(packId) + QStringLiteral("/purchase"), std::nullopt, true));
    const QJsonObject response = co_await std::move(request);
    co_return unwrapData(response);
}

}
