#pragma once

#include "ApiBody.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

class ApiClientState;

// The REST client of the service's JSON API. Each call gets one request id for all its
// attempts; authenticated calls carry the bearer token (read from the session store
// before every attempt) and the active viewer profile. Only GET is retried (on 429,
// 502-504 and transport failures, twice, with jittered back-off) and coalesced; a 401
// on an authenticated call runs one shared token refresh and repeats the call once.
// Every call completes with a JSON object (a body that is not an object arrives as
// {"data": body}), or fails with ApiException (a status outside 2xx), NetworkException
// (no answer in time, or the transport failed) or FormatException (a 2xx body that is
// not JSON, or an answer over maxResponseBytes).
class ApiClient {
public:
    // Far above any page the service sends; a larger answer is refused as it arrives.
    static constexpr qint64 maxResponseBytes = 32 * 1024 * 1024;

    using AccessTokenProvider = std::function<QCoro::Task<std::optional<QString>>()>;
    using Sleeper = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
    using TextProvider = std::function<std::optional<QString>()>;
    using Refresher = std::function<QCoro::Task<bool>()>;

    // Collaborators. Any left empty gets the process wiring noted beside it.
    struct Options {
        AccessTokenProvider accessTokenProvider;   // the session's access token from appSecureStore()
        Sleeper sleep;                             // delay() on the app clock
        std::optional<quint32> randomSeed;         // seeded by the system
        TextProvider profileIdProvider;            // activeProfileId()
        TextProvider userKeyProvider;              // apiUserKeyProvider(), when installed
        std::function<void()> authFailureCallback; // apiAuthFailureHook(), when installed
    };

    static constexpr std::chrono::milliseconds kDefaultTimeout{10'000};

    // The base ends without "/"; paths start with "/" and may carry a query. The client
    // may be destroyed while calls run: they finish on state they share.
    explicit ApiClient(const QString &baseUrl, Options options = {});
    ~ApiClient();
    ApiClient(const ApiClient &) = delete;
    ApiClient &operator=(const ApiClient &) = delete;

    const QString &baseUrl() const;

    // The auth layer's session refresh, run at most once at a time for all callers.
    // False means the service refused the session: the auth-failure callback runs. A
    // refresher that throws (the service could not be reached or failed) fails the
    // calls that waited for it with that error, and the session stays.
    void setRefresher(Refresher refresher);
    // Renews the session for a caller that needs a fresh one: joins the refresh in flight
    // or starts it, so that a refresh token is never spent twice. Answers as the refresher
    // does (false without one); the auth-failure callback is left to the calls it fails.
    QCoro::Task<bool> refreshSession();

    QCoro::Task<QJsonObject> get(const QString &path, bool auth = true,
                                 std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    QCoro::Task<QJsonObject> post(const QString &path, std::optional<QJsonObject> body = std::nullopt,
                                  bool auth = false);
    QCoro::Task<QJsonObject> postNoContent(const QString &path, std::optional<QJsonObject> body = std::nullopt,
                                           bool auth = true);
    // The same with the body's keys sent in the given order.
    QCoro::Task<QJsonObject> postNoContentInOrder(const QString &path, const OrderedJsonFields &body, bool auth = true);
    // DELETE ("delete" is taken by the language).
    QCoro::Task<QJsonObject> deleteResource(const QString &path, std::optional<QJsonObject> body = std::nullopt);
    QCoro::Task<QJsonObject> patch(const QString &path, const QJsonObject &body);

    // The request id of the last call of any client that ended in failure (a status
    // outside 2xx, or a transport failure after its retries), for crash reports.
    static const std::optional<QString> &lastFailedRequestId();

private:
    std::shared_ptr<ApiClientState> m_state;
};

// Hooks the auth layer installs at start: the signed-in user's id, which separates
// coalesced reads of different users, and the reaction to a session the service
// refuses for good (it clears the session). Assign to install; assign nullptr to remove.
using ApiUserKeyProvider = std::function<std::optional<QString>()>;
using ApiAuthFailureHook = std::function<void()>;
ApiUserKeyProvider &apiUserKeyProvider();
ApiAuthFailureHook &apiAuthFailureHook();

// The process client, on ApiConfig::effectiveBaseUrl() as it is when first used. Using
// it before ApiConfig::markResolved() throws std::logic_error: a client made earlier
// would keep the compiled base for the life of the process.
ApiClient &appApiClient();
// Tests install their own client; nullptr restores the process one.
void setAppApiClient(ApiClient *client);

}
