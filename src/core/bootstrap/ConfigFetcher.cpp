/*
 * Fetches one configuration body and turns Qt's signals into a single awaited result.
 * fetchSignedConfig() creates a ConfigFetch, which starts the request and its timer at once, waits
 * for settled() and then takes the text or rethrows the stored failure. Body, failure, time-out
 * and cancellation all meet in settle(), which lets the first one win and cuts the other signals
 * off.
 */
#include "ConfigFetcher.h"

#include "base/Clock.h"
#include "base/PendingWaits.h"
#include "BootstrapExceptions.h"
#include "core/network/AcceptLanguage.h"
#include "core/sync/WaitSchedule.h"
#include "core/utils/StrictDecoding.h"
#include "SignedConfigVerifier.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace zel {
namespace {

// One request: the first of body, failure, time-out and cancellation settles it.
class ConfigFetch final : public QObject {
    Q_OBJECT
public:
    ConfigFetch(QNetworkAccessManager &network, const QUrl &url, const CancellationToken &token)
        : m_timer(appClock().createTimer())
    {
        QNetworkRequest request(url);
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Cache-Control", "no-cache");
        request.setRawHeader("Accept-Language", appAcceptLanguage());
        m_reply = network.get(request);
        connect(m_reply, &QNetworkReply::readyRead, this, &ConfigFetch::onReadyRead);
        connect(m_reply, &QNetworkReply::finished, this, &ConfigFetch::onFinished);
        // The connection is kept because the notifier is shared by all copies of the token and can
        // outlive this request; settle() uses it to disconnect.
        m_tokenConnection = connect(token.notifier(), &CancellationNotifier::cancelled, this,
                                    [this] { fail(std::make_exception_ptr(BootstrapCancelled())); });
        const std::chrono::milliseconds limit = waitSchedule().configRequestTimeout;
        // The limit is printed in seconds with fractions, so 2500 ms reads "2.5 s".
        connect(m_timer.get(), &ClockTimer::timeout, this, [this, limit] {
            fail(std::make_exception_ptr(TimeoutException(QStringLiteral("bootstrap config request timed out after %1 s")
                                                              .arg(std::chrono::duration<double>(limit).count()))));
        });
        m_timer->start(limit);
    }

    ~ConfigFetch() override
    {
        // The reply is deleted later, not here, since Qt may still be delivering one of its
        // signals. The QPointer is null if the reply has already gone.
        if (m_reply)
            m_reply->deleteLater();
    }

    bool isSettled() const { return m_settled; }
    QString result() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
        return m_text;
    }

signals:
    void settled();

private:
    // Empty while no HTTP answer has arrived, for example after a refused connection.
    std::optional<int> status() const
    {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt;
    }

    static bool isSuccess(int status) { return status >= 200 && status <= 299; }

    void onReadyRead()
    {
        const auto code = status();
        // An error status settles the request at its first body bytes, without waiting for the
        // end.
        if (code && !isSuccess(*code)) {
            failWithStatus(*code);
            return;
        }
        m_body += m_reply->readAll();
        // Checked after every chunk, so an oversized body is stopped early instead of being
        // collected whole.
        if (m_body.size() > kSignedConfigMaxBytes)
            fail(std::make_exception_ptr(ConfigValidationException(BootstrapFailureType::invalidConfig)));
    }

    void onFinished()
    {
        const auto code = status();
        // The status comes before error(), because Qt also reports answers such as 404 as network
        // errors; the other order would turn them into transport failures.
        if (code && !isSuccess(*code)) {
            failWithStatus(*code);
            return;
        }
        if (m_reply->error() != QNetworkReply::NoError) {
            fail(std::make_exception_ptr(ConfigTransportException(m_reply->error(), m_reply->errorString())));
            return;
        }
        // Takes the bytes still unread and applies the size limit to them, which may settle the
        // request as failed.
        onReadyRead();
        if (m_settled)
            return;
        const auto text = decodeStrictUtf8(m_body);
        if (!text) {
            fail(std::make_exception_ptr(FormatException(QStringLiteral("configuration body is not valid UTF-8"))));
            return;
        }
        m_text = *text;
        settle(false);
    }

    // The body of an error answer is not wanted; it drains until the reply is deleted.
    void failWithStatus(int status)
    {
        m_failure = std::make_exception_ptr(ConfigHttpStatusException(status));
        settle(false);
    }

    void fail(std::exception_ptr failure)
    {
        if (m_settled)
            return;
        m_failure = std::move(failure);
        settle(true);
    }

    void settle(bool abortRequest)
    {
        // The flag is set before anything else, so a second call cannot emit settled() again.
        if (std::exchange(m_settled, true))
            return;
        m_timer->stop();
        disconnect(m_timer.get(), nullptr, this, nullptr);
        // Must come before abort(), which emits finished() itself and would otherwise run
        // onFinished() in the middle of settling.
        QObject::disconnect(m_reply, nullptr, this, nullptr);
        disconnect(m_tokenConnection);
        if (abortRequest)
            m_reply->abort();
        emit settled();
    }

    std::unique_ptr<ClockTimer> m_timer;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QString m_text;
    std::exception_ptr m_failure;
    bool m_settled = false;
    QMetaObject::Connection m_tokenConnection;
};

}

QCoro::Task<QString> fetchSignedConfig(QNetworkAccessManager &network, QUrl url, CancellationToken token)
{
    // A token announces its cancellation once, so connecting to one already cancelled would never
    // hear of it.
    if (token.isCancelled())
        throw BootstrapCancelled();
    const auto fetch = std::make_unique<ConfigFetch>(network, url, token);
    // Waiting for a signal that has already been emitted would never end.
    if (!fetch->isSettled())
        co_await untilSignal(fetch.get(), &ConfigFetch::settled);
    co_return fetch->result();
}

}

#include "ConfigFetcher.moc"

