/*
 * Sends one JSON request at a time per call and turns its outcome into a decoded object or an
 * exception. Each call reads the token, builds the request, starts a timer and waits for the
 * reply. The outcome is then sorted in a fixed order: time-out, no HTTP status, status outside
 * 2xx, success.
 */
#include "ProfileDirectChannel.h"

#include "base/Clock.h"
#include "base/NetworkGate.h"
#include "core/network/AcceptLanguage.h"
#include "core/network/ApiBody.h"
#include "core/network/ApiException.h"
#include "core/network/NetworkException.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace zel {
ProfileDirectChannel::ProfileDirectChannel(QString baseUrl, TokenReader readToken)
    : m_baseUrl(std::move(baseUrl)), m_readToken(std::move(readToken)), m_network(new GatedNetworkAccessManager)
{
    // Keeps a base ending in "/" from doubling the slash before a path that starts with one. Only
    // one slash is removed.
    if (m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.chop(1);
}

// Defined here, where QNetworkAccessManager is a complete type, as the unique_ptr needs to delete
// it.
ProfileDirectChannel::~ProfileDirectChannel() = default;

QCoro::Task<QJsonObject> ProfileDirectChannel::send(QByteArray method, QString path, std::optional<QJsonObject> body)
{
    // Read for each request, so a token changed since the last call is picked up. The time-out
    // does not cover this wait.
    const std::optional<QString> token = co_await m_readToken();
    QNetworkRequest request(QUrl(m_baseUrl + path));
    // A redirect elsewhere would hand the bearer token to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Accept-Language", appAcceptLanguage());
    request.setRawHeader("Authorization", "Bearer " + token.value_or(QString()).toUtf8());
    QByteArray payload;
    if (body) {
        request.setRawHeader("Content-Type", "application/json");
        payload = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }
    // Deleted later: the time-out can end this coroutine from inside the timer's signal.
    const auto deleteLater = [](QObject *object) { object->deleteLater(); };
    // The cast picks the QIODevice overload; a bare nullptr would be ambiguous. It sends no body
    // at all.
    std::unique_ptr<QNetworkReply, decltype(deleteLater)> reply(
        body ? m_network->sendCustomRequest(request, method, payload)
             : m_network->sendCustomRequest(request, method, static_cast<QIODevice *>(nullptr)),
        deleteLater);

    bool timedOut = false;
    const std::unique_ptr<ClockTimer, decltype(deleteLater)> timer(appClock().createTimer().release(), deleteLater);
    QObject::connect(timer.get(), &ClockTimer::timeout, reply.get(), [&timedOut, raw = reply.get()] {
        timedOut = true;
        // Aborting finishes the reply, which resumes the co_await below. The flag then tells this
        // from other failures.
        raw->abort();
    });
    // Runs until the reply has finished, so the limit covers the whole answer and not just its
    // first bytes.
    timer->start(kTimeout);
    co_await reply.get();
    timer->stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Must come first: an aborted reply may lack a status and would then pass for a transport
    // failure.
    if (timedOut)
        throw NetworkException(std::make_exception_ptr(TimeoutException(QString::fromLatin1(method) + QLatin1Char(' ') + path)));
    // No status means that no HTTP answer arrived. An error status such as 404 is valid and goes
    // on to ApiException.
    if (!status.isValid())
        throw NetworkException(std::make_exception_ptr(TransportException(reply->errorString())));
    const QByteArray answer = reply->readAll();
    const int code = status.toInt();
    if (code < 200 || code > 299)
        throw ApiException::fromResponse(code, reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(), answer);
    co_return decodeApiSuccessBody(answer, QString::fromLatin1(method) + QLatin1Char(' ') + path);
}

}
