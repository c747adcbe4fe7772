#include "ApiClient.h"

#include "AcceptLanguage.h"
#include "ApiBody.h"
#include "ApiException.h"
#include "base/Clock.h"
#include "base/NetworkGate.h"
#include "core/activity/AppActivity.h"
#include "core/data/ActiveProfile.h"
#include "core/sync/WaitSchedule.h"
#include "core/utils/SharedResult.h"
#include "NetworkException.h"
#include "platform/memory/FreedHeap.h"
#include "ReplyWait.h"
#include "RequestId.h"
#include "TokenStore.h"

#include <QHash>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(lcApi, "zel.api")

using std::chrono::milliseconds;

// An answer this large leaves free heap behind once it is decoded and dropped.
constexpr qsizetype kLargeAnswerBytes = 1024 * 1024;

constexpr int kGetRetryBudget = 2;
constexpr std::chrono::seconds kLongestRetryAfter{5};

std::optional<QString> g_lastFailedRequestId;

struct DeleteLater {
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

// One call's fixed arguments, shared by all its attempts.
struct Call {
    QByteArray method;
    QString path;
    bool auth = false;
    std::optional<QByteArray> body; // JSON text
    QString profileId;
    milliseconds timeout{};
    QString requestId;
};

struct Response {
    int status = 0;
    QByteArray reasonPhrase;
    QByteArray body;
    QByteArray retryAfter;
    bool endedSession = false; // the refusal of this call ended the session
};

ApiClient::Options withProcessWiring(ApiClient::Options options)
{
    if (!options.accessTokenProvider)
        options.accessTokenProvider = [] { return TokenStore(appSecureStore()).accessToken(); };
    if (!options.sleep)
        options.sleep = [](milliseconds duration) { return delay(duration); };
    if (!options.profileIdProvider)
        options.profileIdProvider = [] { return std::optional<QString>(activeProfileId().value()); };
    if (!options.userKeyProvider) {
        options.userKeyProvider = []() -> std::optional<QString> {
            const ApiUserKeyProvider &hook = apiUserKeyProvider();
            return hook ? hook() : std::nullopt;
        };
    }
    if (!options.authFailureCallback) {
        options.authFailureCallback = [] {
            if (const ApiAuthFailureHook &hook = apiAuthFailureHook())
                hook();
        };
    }
    return options;
}

}

class ApiClientState {
public:
    ApiClientState(QString base, ApiClient::Options clientOptions)
        : baseUrl(std::move(base))
        , options(withProcessWiring(std::move(clientOptions)))
        , random(options.randomSeed.value_or(QRandomGenerator::system()->generate()))
    {
        while (baseUrl.endsWith(QLatin1Char('/')))
            baseUrl.chop(1);
    }

    QString baseUrl;
    ApiClient::Options options;
    QRandomGenerator random;
    // Replies may still be delivering their signals when the last call lets go.
    std::unique_ptr<QNetworkAccessManager, DeleteLater> network{new GatedNetworkAccessManager};
    ApiClient::Refresher refresher;
    std::optional<SharedResult<bool>> refreshInFlight;
    QHash<QString, SharedResult<QJsonObject>> inFlightReads;
};

namespace {

std::optional<QByteArray> jsonBody(const std::optional<QJsonObject> &body)
{
    if (!body)
        return std::nullopt;
    return QJsonDocument(*body).toJson(QJsonDocument::Compact);
}

Call makeCall(ApiClientState &state, QByteArray method, const QString &path, bool auth,
              std::optional<QByteArray> body, QString profileId, milliseconds timeout)
{
    return Call{std::move(method), path, auth, std::move(body), std::move(profileId), timeout,
                makeRequestId(appClock().nowMs(), state.random)};
}

QString profileIdFor(ApiClientState &state, bool auth)
{
    return auth ? state.options.profileIdProvider().value_or(QString()) : QString();
}

// Codes up to UnknownNetworkError are the connection's own failures (refused, closed,
// timed out, TLS, redirects); higher codes merely restate an HTTP status we read ourselves.
bool isTransportFailure(const QNetworkReply &reply)
{
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return true;
    return reply.error() != QNetworkReply::NoError && reply.error() <= QNetworkReply::UnknownNetworkError;
}

// What a log line or an error text shows of a request: its path without the query,
// which carries what the user typed (search text) and other input.
QString pathForLogs(const QString &path) { return path.left(path.indexOf(QLatin1Char('?'))); }

// Sends the request and reads the whole answer, both within the call's time-out.
QCoro::Task<Response> exchange(std::shared_ptr<ApiClientState> state, Call call, QString token)
{
    QNetworkRequest request(QUrl(state->baseUrl + call.path));
    // Following a redirect elsewhere would hand the bearer token to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // The service authenticates by token alone; cookies would add headers and state.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-Request-Id", call.requestId.toLatin1());
    request.setRawHeader("Accept-Language", appAcceptLanguage());
    if (call.body)
        request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    if (call.auth)
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    if (!call.profileId.isEmpty())
        request.setRawHeader("X-Viewing-Profile-Id", call.profileId.toUtf8());

    // Custom verbs send only our headers: post() would label a POST without a body as a
    // form, and deleteResource() cannot carry a body at all.
    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        call.body ? state->network->sendCustomRequest(request, call.method, *call.body)
                  : state->network->sendCustomRequest(request, call.method, static_cast<QIODevice *>(nullptr)));

    // An answer far beyond any page of the service is refused while it arrives, before it
    // holds the memory.
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                     [&tooLarge, raw = reply.get()](qint64 received, qint64) {
                         if (received > ApiClient::maxResponseBytes && !tooLarge) {
                             tooLarge = true;
                             raw->abort();
                         }
                     });
    bool timedOut = false;
    // The time-out can end this coroutine from inside the timer's own signal.
    const std::unique_ptr<ClockTimer, DeleteLater> timer(appClock().createTimer().release());
    QObject::connect(timer.get(), &ClockTimer::timeout, reply.get(), [&timedOut, raw = reply.get()] {
        timedOut = true;
        raw->abort();
    });
    timer->start(call.timeout);
    {
        // Also when the wait is cancelled: the time-out must not fire into this frame.
        const auto stopTimer = qScopeGuard([&timer] { timer->stop(); });
        co_await untilFinished(reply.get());
    }

    if (timedOut) {
        throw NetworkException(std::make_exception_ptr(
            TimeoutException(QString::fromLatin1(call.method) + QLatin1Char(' ') + pathForLogs(call.path))));
    }
    if (tooLarge) {
        qCWarning(lcApi).noquote() << QStringLiteral("%1 %2: the answer is over %3 bytes; refused request_id=%4")
                                          .arg(QString::fromLatin1(call.method), pathForLogs(call.path),
                                               QString::number(ApiClient::maxResponseBytes), call.requestId);
        releaseFreedHeapSoon();
        throw FormatException(QStringLiteral("the answer is too large"));
    }
    if (isTransportFailure(*reply))
        throw NetworkException(std::make_exception_ptr(TransportException(reply->errorString())));
    co_return Response{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                       reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(), reply->readAll(),
                       reply->rawHeader("retry-after")};
}

// Every caller that needs a refresh while one runs waits for that one.
QCoro::Task<bool> sharedRefresh(std::shared_ptr<ApiClientState> state)
{
    if (state->refreshInFlight) {
        const SharedResult<bool> running = *state->refreshInFlight;
        co_return co_await running;
    }
    const auto refresh = SharedResult<bool>::launch([refresher = state->refresher] { return refresher(); });
    if (!refresh.isFinished()) {
        state->refreshInFlight = refresh;
        refresh.whenFinished([weak = std::weak_ptr(state), refresh] {
            const auto owner = weak.lock();
            if (owner && owner->refreshInFlight && owner->refreshInFlight->sameOperation(refresh))
                owner->refreshInFlight.reset();
        });
    }
    co_return co_await refresh;
}

QCoro::Task<Response> attempt(std::shared_ptr<ApiClientState> state, Call call, bool refreshed)
{
    std::optional<QString> token;
    if (call.auth)
        token = co_await state->options.accessTokenProvider();
    const bool hadToken = token && !token->isEmpty();
    Response response = co_await exchange(state, call, token.value_or(QString()));
    if (response.status != 401 || !call.auth)
        co_return response;
    if (!refreshed && state->refresher) {
        // Refused a token that a refresh has replaced meanwhile (its answer came late):
        // the new token is tried; a second refresh would spend the new refresh token.
        if (hadToken && !state->refreshInFlight) {
            const std::optional<QString> current = co_await state->options.accessTokenProvider();
            if (current && !current->isEmpty() && *current != *token)
                co_return co_await attempt(state, call, true);
        }
        // A refresh that fails without a verdict on the token fails this call with its
        // error and leaves the session alone; the next refused call refreshes again.
        const bool renewed = co_await sharedRefresh(state);
        if (renewed)
            co_return co_await attempt(state, call, true);
    }
    // A call without a token proves nothing about the session, so it never ends it.
    if (hadToken) {
        state->options.authFailureCallback();
        response.endedSession = true;
    }
    co_return response;
}

milliseconds jitteredBackoff(int retry, QRandomGenerator &random)
{
    const double base = static_cast<double>(waitSchedule().firstRetryBackoff.count()) * (1 << retry);
    return milliseconds(std::llround(base / 2 + random.generateDouble() * base / 2));
}

// The wait before retrying this answer, or nothing when it is final.
std::optional<milliseconds> retryDelay(const Response &response, int retry, QRandomGenerator &random)
{
    switch (response.status) {
    case 502:
    case 503:
    case 504:
        return jitteredBackoff(retry, random);
    case 429:
        break;
    default:
        return std::nullopt;
    }
    bool isNumber = false;
    const qlonglong seconds = response.retryAfter.trimmed().toLongLong(&isNumber);
    if (!isNumber || seconds < 0)
        return jitteredBackoff(retry, random);
    if (seconds > kLongestRetryAfter.count())
        return std::nullopt;
    return std::chrono::seconds(seconds);
}

// The HTTP stack resolves "." and ".." segments, even percent-encoded ones, so an id
// such as ".." would silently reach another route.
bool hasDotSegment(const QString &path)
{
    const QStringList segments = path.left(path.indexOf(QLatin1Char('?'))).split(QLatin1Char('/'));
    return std::any_of(segments.begin(), segments.end(), [](const QString &segment) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        return decoded == QLatin1String(".") || decoded == QLatin1String("..");
    });
}

QCoro::Task<QJsonObject> send(std::shared_ptr<ApiClientState> state, Call call)
{
    const ActivityToken inFlight(ActivityKind::request);
    if (hasDotSegment(call.path)) {
        throw FormatException(QStringLiteral("refused path with a dot segment: %1 %2")
                                  .arg(QString::fromLatin1(call.method), call.path));
    }
    const int budget = call.method == "GET" ? kGetRetryBudget : 0;
    Response response;
    for (int retry = 0;; ++retry) {
        std::optional<milliseconds> wait;
        QString reason;
        try {
            response = co_await attempt(state, call, false);
        } catch (const NetworkException &failure) {
            if (retry >= budget) {
                g_lastFailedRequestId = call.requestId;
                throw;
            }
            wait = jitteredBackoff(retry, state->random);
            reason = failure.text();
        }
        if (!wait) {
            if (retry >= budget)
                break;
            wait = retryDelay(response, retry, state->random);
            if (!wait)
                break;
            reason = QStringLiteral("HTTP %1").arg(response.status);
        }
        qCInfo(lcApi).noquote() << QStringLiteral("retry %1/%2 %3 %4 after %5 ms (%6) request_id=%7")
                                       .arg(QString::number(retry + 1), QString::number(kGetRetryBudget),
                                            QString::fromLatin1(call.method), pathForLogs(call.path),
                                            QString::number(wait->count()), reason, call.requestId);
        co_await state->options.sleep(*wait);
    }
    // The body, the document decoded from it and whatever the caller maps are all gone
    // by the time the trim runs.
    if (response.body.size() >= kLargeAnswerBytes)
        releaseFreedHeapSoon();
    if (response.status < 200 || response.status >= 300) {
        g_lastFailedRequestId = call.requestId;
        ApiException failure = ApiException::fromResponse(response.status, response.reasonPhrase, response.body);
        if (response.endedSession)
            throw SessionRefusedException(std::move(failure));
        throw failure;
    }
    // The query may carry what identifies the user; the path names the endpoint.
    const QString request = QString::fromLatin1(call.method) + QLatin1Char(' ') + call.path.left(call.path.indexOf(u'?'));
    try {
        co_return decodeApiSuccessBody(response.body, request);
    } catch (const FormatException &) {
        qCWarning(lcApi).noquote() << QStringLiteral("HTTP %1 %2: the body is not JSON (%3 bytes) request_id=%4")
                                          .arg(QString::number(response.status), request,
                                               QString::number(response.body.size()), call.requestId);
        throw;
    }
}

// Each caller counts as waiting on a request until it has its answer: a shared read may
// hand it over after the read itself has ended.
QCoro::Task<QJsonObject> awaitShared(SharedResult<QJsonObject> read)
{
    const ActivityToken waiting(ActivityKind::request);
    co_return co_await read;
}

}

ApiClient::ApiClient(const QString &baseUrl, Options options)
    : m_state(std::make_shared<ApiClientState>(baseUrl, std::move(options)))
{
}

ApiClient::~ApiClient() = default;

const QString &ApiClient::baseUrl() const { return m_state->baseUrl; }

void ApiClient::setRefresher(Refresher refresher) { m_state->refresher = std::move(refresher); }

QCoro::Task<bool> ApiClient::refreshSession()
{
    if (!m_state->refresher && !m_state->refreshInFlight)
        co_return false;
    co_return co_await sharedRefresh(m_state);
}

const std::optional<QString> &ApiClient::lastFailedRequestId() { return g_lastFailedRequestId; }

QCoro::Task<QJsonObject> ApiClient::get(const QString &path, bool auth, std::optional<milliseconds> timeout)
{
    ApiClientState &state = *m_state;
    const QString profileId = profileIdFor(state, auth);
    const QString userKey = auth ? state.options.userKeyProvider().value_or(QString()) : QString();
    const QString key = QStringList{auth ? QStringLiteral("auth") : QStringLiteral("anon"), userKey, profileId, path}
                            .join(QLatin1Char('|'));
    if (const auto joined = state.inFlightReads.constFind(key); joined != state.inFlightReads.constEnd())
        return awaitShared(*joined);

    const Call call = makeCall(state, "GET", path, auth, std::nullopt, profileId,
                               timeout.value_or(waitSchedule().requestTimeout));
    const auto read = SharedResult<QJsonObject>::launch([state = m_state, call] { return send(state, call); });
    if (!read.isFinished()) {
        state.inFlightReads.insert(key, read);
        read.whenFinished([weak = std::weak_ptr(m_state), key, read] {
            const auto owner = weak.lock();
            if (!owner)
                return;
            const auto entry = owner->inFlightReads.constFind(key);
            if (entry != owner->inFlightReads.constEnd() && entry->sameOperation(read))
                owner->inFlightReads.erase(entry);
        });
    }
    return awaitShared(read);
}

QCoro::Task<QJsonObject> ApiClient::post(const QString &path, std::optional<QJsonObject> body, bool auth)
{
    return send(m_state, makeCall(*m_state, "POST", path, auth, jsonBody(body), profileIdFor(*m_state, auth),
                                  waitSchedule().requestTimeout));
}

QCoro::Task<QJsonObject> ApiClient::postNoContentInOrder(const QString &path, const OrderedJsonFields &body, bool auth)
{
    return send(m_state, makeCall(*m_state, "POST", path, auth, orderedJsonText(body), profileIdFor(*m_state, auth),
                                  waitSchedule().requestTimeout));
}

QCoro::Task<QJsonObject> ApiClient::postNoContent(const QString &path, std::optional<QJsonObject> body, bool auth)
{
    return post(path, std::move(body), auth);
}

QCoro::Task<QJsonObject> ApiClient::deleteResource(const QString &path, std::optional<QJsonObject> body)
{
    return send(m_state, makeCall(*m_state, "DELETE", path, true, jsonBody(body), profileIdFor(*m_state, true),
                                  waitSchedule().requestTimeout));
}

QCoro::Task<QJsonObject> ApiClient::patch(const QString &path, const QJsonObject &body)
{
    return send(m_state, makeCall(*m_state, "PATCH", path, true, jsonBody(body), profileIdFor(*m_state, true),
                                  waitSchedule().requestTimeout));
}

}
