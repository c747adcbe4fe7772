#include "HttpProbe.h"

#include "base/NetworkGate.h"
#include "core/network/AcceptLanguage.h"
#include "core/network/ReplyWait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>

namespace zel {

QCoro::Task<bool> probeReachable(QUrl url, ProbeTimeouts timeouts, Clock &clock)
{
    if (!url.isValid() || url.scheme().isEmpty())
        co_return false;

    // A fresh client per probe, so no pooled connection can answer for a dead service.
    auto *manager = new GatedNetworkAccessManager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept-Language", appAcceptLanguage());
    request.setTransferTimeout(0); // the phase timers below are the only limits
    QNetworkReply *reply = manager->head(request);
    // Deleting the manager closes its connections and deletes the reply with it; also
    // when the wait is cancelled.
    const auto dropManager = qScopeGuard([manager] { manager->deleteLater(); });

    // Aborting from inside a timer's own emission would resume this coroutine there and
    // free the timer mid-signal; queue it instead.
    auto abortSoon = [reply] { QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection); };
    auto openTimer = clock.createTimer();
    auto connectTimer = clock.createTimer();
    auto responseTimer = clock.createTimer();
    QObject::connect(openTimer.get(), &ClockTimer::timeout, reply, abortSoon);
    QObject::connect(connectTimer.get(), &ClockTimer::timeout, reply, abortSoon);
    QObject::connect(responseTimer.get(), &ClockTimer::timeout, reply, abortSoon);
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, connectTimer.get(),
                     [&connectTimer, &timeouts] { connectTimer->start(timeouts.connect); });
    QObject::connect(reply, &QNetworkReply::requestSent, responseTimer.get(), [&] {
        openTimer->stop();
        connectTimer->stop();
        if (!responseTimer->isActive())
            responseTimer->start(timeouts.response);
    });
    openTimer->start(timeouts.open);

    co_await untilFinished(reply);

    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    reply->disconnect();
    co_return answered;
}

}
