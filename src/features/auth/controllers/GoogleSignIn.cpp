/*
 * Runs one Google sign-in from start to end inside a single coroutine. signIn sets up an OAuth
 * flow with its own loopback listener, opens the browser and then waits on a promise that the
 * flow's signals, a failed browser start and a timer all compete to settle. The first outcome
 * wins: granted yields the id token with its nonce, cancelled yields an empty result, and failed
 * throws an AuthException. The flow is a local of the coroutine, so its listener and connections
 * last until signIn ends.
 */
#include "GoogleSignIn.h"

#include "base/Clock.h"
#include "base/NetworkGate.h"
#include "BrandConfig.h"
#include "base/ProcessServices.h"
#include "core/platform/ExternalLinkPort.h"
#include "core/platform/PlatformCapabilities.h"
#include "features/auth/data/AuthException.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QPromise>
#include <QRandomGenerator>
#include <array>

namespace zel {
namespace {

enum class GoogleOutcome { granted, cancelled, failed };

QByteArray googleRandomToken()
{
    // 32 bytes give 43 Base64url characters without padding, the shortest length PKCE accepts for
    // a verifier.
    std::array<quint32, 8> words; // 32 bytes
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words))
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The "name" claim of the id token, read for display only: the service verifies the token.
std::optional<QString> googleDisplayName(const QString &idToken)
{
    const QStringList parts = idToken.split(QLatin1Char('.'));
    // A signed token is header, payload and signature joined by dots.
    if (parts.size() != 3)
        return std::nullopt;
    const auto payload = QByteArray::fromBase64Encoding(parts.at(1).toLatin1(),
                                                        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (!payload)
        return std::nullopt;
    // A payload that is not a JSON object, or a claim that is missing or not text, becomes an
    // empty string here and so counts as no name. Sign-in goes on without it.
    const QString name = QJsonDocument::fromJson(*payload).object().value(QStringLiteral("name")).toString().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

// A browser that cannot be opened ends the sign-in at once.
QCoro::Task<void> openGoogleInBrowser(QUrl page, std::function<void(GoogleOutcome)> done)
{
    const QString address = page.toString(QUrl::FullyEncoded);
    QCoro::Task<bool> opening = externalLinkPort().openExternal(address);
    // A browser that did open settles nothing: the outcome then comes from the flow's signals or
    // the time limit.
    if (!co_await std::move(opening))
        done(GoogleOutcome::failed);
}

AuthException googleFailure() { return AuthException(QStringLiteral("auth.error.socialFailed")); }

}

NativeGoogleAuthGateway::NativeGoogleAuthGateway(Options options) : m_options(std::move(options)) {}

NativeGoogleAuthGateway::Options NativeGoogleAuthGateway::defaultOptions()
{
    // The endpoints and the time limit keep the defaults declared in Options.
    Options options;
    options.clientId = QString::fromLatin1(brand::kGoogleClientId);
    options.clientSecret = QString::fromLatin1(brand::kGoogleClientSecret);
    return options;
}

QCoro::Task<std::optional<GoogleAuthResult>> NativeGoogleAuthGateway::signIn()
{
    // An id with this prefix fails before a listener or a browser is opened.
    if (m_options.clientId.startsWith(QLatin1String("000000000000-")))
        throw googleFailure();
    const QString nonce = QString::fromLatin1(googleRandomToken());
    const QByteArray verifier = googleRandomToken();
    // The hash is taken over the verifier's text as it is sent later, not over the random bytes
    // behind it, because the token endpoint repeats the same calculation to compare the two.
    const QByteArray challenge = QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);

    QOAuth2AuthorizationCodeFlow flow;
    // Parented to the flow, as is the reply handler below, so both go when the coroutine ends.
    flow.setNetworkAccessManager(new GatedNetworkAccessManager(&flow));
    flow.setAuthorizationUrl(m_options.authorizationUrl);
    flow.setAccessTokenUrl(m_options.tokenUrl);
    flow.setClientIdentifier(m_options.clientId);
    if (!m_options.clientSecret.isEmpty())
        flow.setClientIdentifierSharedKey(m_options.clientSecret);
    flow.setScope(QStringLiteral("openid email profile"));
    // Only this machine may deliver the code.
    auto *redirect = new QOAuthHttpServerReplyHandler(QHostAddress(QHostAddress::LocalHost), 0, &flow);
    // Port 0 lets the system pick a free port. Without a listener the browser's answer could not
    // arrive, so the sign-in ends before the page opens.
    if (!redirect->isListening())
        throw googleFailure();
    flow.setReplyHandler(redirect);
    // Qt 6.4 has no PKCE switch: the challenge, the verifier and the nonce go in here.
    flow.setModifyParametersFunction([nonce, verifier, challenge](QAbstractOAuth::Stage stage,
                                                                  QMultiMap<QString, QVariant> *parameters) {
        // The challenge goes out with the first request and the verifier only with the second, so
        // a code is of no use to whoever lacks the verifier. The nonce comes back inside the id
        // token.
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
            parameters->insert(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
            parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
            parameters->insert(QStringLiteral("nonce"), nonce);
        } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
            parameters->insert(QStringLiteral("code_verifier"), QString::fromLatin1(verifier));
            // The handler hands the code on still percent-encoded.
            const QString code = parameters->value(QStringLiteral("code")).toString();
            // For example, "4%2Fab" becomes "4/ab".
            parameters->replace(QStringLiteral("code"), QUrl::fromPercentEncoding(code.toLatin1()));
        }
    });

    // Shared, because the browser task keeps a copy of finish and may still call it after signIn
    // has returned.
    auto promise = std::make_shared<QPromise<GoogleOutcome>>();
    promise->start();
    const auto finish = [promise](GoogleOutcome outcome) {
        // Several signals can report the same attempt, and the timer can fire beside them;
        // whatever comes after the first outcome is ignored.
        if (promise->future().isFinished())
            return;
        promise->addResult(outcome);
        promise->finish();
    };
    QObject::connect(&flow, &QAbstractOAuth::granted, &flow, [finish] { finish(GoogleOutcome::granted); });
    QObject::connect(&flow, &QAbstractOAuth2::error, &flow, [finish](const QString &error) {
        // "access_denied" is the OAuth answer when the user declines consent, which is no error to
        // show.
        finish(error == QLatin1String("access_denied") ? GoogleOutcome::cancelled : GoogleOutcome::failed);
    });
    QObject::connect(&flow, &QAbstractOAuth::statusChanged, &flow, [finish](QAbstractOAuth::Status status) {
        if (status == QAbstractOAuth::Status::NotAuthenticated)
            finish(GoogleOutcome::failed);
    });
    QObject::connect(&flow, &QAbstractOAuth::authorizeWithBrowser, &flow, [finish](const QUrl &url) {
        // The task is not awaited: signIn waits for the promise, and openGoogleInBrowser holds its
        // own copies of the address and the callback.
        [[maybe_unused]] QCoro::Task<void> opening = openGoogleInBrowser(url, finish);
    });
    // Started before grant, so the limit covers the browser visit and the token exchange together.
    const std::unique_ptr<ClockTimer> timeLimit = appClock().createTimer();
    QObject::connect(timeLimit.get(), &ClockTimer::timeout, &flow, [finish] { finish(GoogleOutcome::cancelled); });
    timeLimit->start(m_options.timeLimit);

    flow.grant();
    const QFuture<GoogleOutcome> answer = promise->future();
    const GoogleOutcome outcome = co_await answer;
    timeLimit->stop();
    if (outcome == GoogleOutcome::cancelled)
        co_return std::nullopt;
    // A grant without an id token is a failure as well, since the result is built around that
    // token.
    const QString idToken = flow.extraTokens().value(QStringLiteral("id_token")).toString();
    if (outcome == GoogleOutcome::failed || idToken.isEmpty())
        throw googleFailure();
    // The nonce is returned beside the token so that the receiver can compare it with the token's
    // own nonce claim.
    co_return GoogleAuthResult{idToken, nonce, googleDisplayName(idToken)};
}

GoogleAuthGateway &appGoogleAuthGateway()
{
    return ProcessServices::get([] { return std::make_unique<NativeGoogleAuthGateway>(); });
}

}
