/*
 * Asks for one byte of an address, lets Qt walk the redirects, and turns the way the reply ended
 * into either the final address or a refusal text. follow() sends its request with the certificate
 * settings that the constructor prepared.
 */
#include "SecureRedirects.h"

#include "base/WebUrl.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QSslCertificate>
#include <memory>

namespace zel {
namespace {

// Long enough for a slow server's first answer; the player's own time-outs follow.
constexpr int kFollowTimeoutMs = 10'000;

}

SecureRedirects::SecureRedirects(const QString &caBundle) : m_tls(QSslConfiguration::defaultConfiguration())
{
    // The bundle replaces the system's authorities in this configuration; it does not add to them.
    if (!caBundle.isEmpty())
        m_tls.setCaCertificates(QSslCertificate::fromPath(caBundle));
}

QCoro::Task<SecureRedirects::Outcome> SecureRedirects::follow(QUrl url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Range", "bytes=0-0");
    request.setSslConfiguration(m_tls);
    request.setTransferTimeout(kFollowTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Released later: the reply is still delivering its signal when this resumes.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_network.get(request), [](QNetworkReply *done) { done->deleteLater(); });
    co_await reply.get();
    switch (reply->error()) {
    case QNetworkReply::InsecureRedirectError:
        co_return Outcome{url, QStringLiteral("redirected from https to plain http")};
    case QNetworkReply::SslHandshakeFailedError:
        co_return Outcome{url, QStringLiteral("the media server's certificate is not trusted")};
    // Time-outs, a 404 and other errors are no refusal: the address reached so far goes on to the
    // https check below.
    default:
        break;
    }
    const QUrl at = reply->url();
    if (!isSecureWebUrl(at))
        co_return Outcome{url, QStringLiteral("redirected away from https")};
    co_return Outcome{at, std::nullopt};
}

}
