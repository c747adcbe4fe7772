/*
 * Runs the gateway's Google sign-in end to end on loopback, with a scripted browser and a scripted
 * provider in place of the real ones. The gateway opens an authorization page through the external
 * link port; the browser reads that page's query and calls the redirect address with a code, an
 * error or not at all. With a code, the gateway posts to the provider's /token route, which
 * compares the code and verifier with what the opened page announced before it issues an ID token.
 * The browser must therefore be installed as the port before signIn() starts, and be removed
 * before it is destroyed.
 */
#include "core/platform/ExternalLinkPort.h"
#include "FakeClock.h"
#include "features/auth/controllers/GoogleSignIn.h"
#include "features/auth/data/AuthException.h"
#include "LoopbackServer.h"
#include "TaskProbe.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUrlQuery>

using namespace zel;
using namespace zel::test;

namespace {

// Unpadded URL-safe base64, the form in which PKCE challenges and JWT parts are written. A 32-byte
// SHA-256 digest becomes 43 characters here, where padded base64 would give 44 and never equal the
// challenge.
QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The user's browser: it remembers the page the app opened and then follows the
// provider's redirect back to the app, with a code, a refusal or not at all.
class ScriptedBrowser final : public ExternalLinkPort {
public:
    enum class Answer { consent, deny, never };
    Answer answer = Answer::consent;
    QUrl opened;
    QNetworkAccessManager network;

    QCoro::Task<bool> openExternal(const QString &url) override
    {
        // Recorded before any answer is sent, because the tests wait on this address and the
        // /token route reads the challenge and nonce from it.
        opened = QUrl(url);
        const QUrlQuery asked(opened);
        QUrl back(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QUrlQuery reply;
        // The state is copied in its encoded form, so it goes back as the page carried it, without
        // a round of decoding and encoding.
        reply.addQueryItem(QStringLiteral("state"), asked.queryItemValue(QStringLiteral("state"), QUrl::FullyEncoded));
        // The code is given percent-encoded: the app has to decode 4%2Fcode-1 to 4/code-1 and
        // encode it again in the token form, or /token refuses it.
        if (answer == Answer::consent)
            reply.addQueryItem(QStringLiteral("code"), QStringLiteral("4%2Fcode-1"));
        else if (answer == Answer::deny)
            reply.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        back.setQuery(reply);
        // With never, the page still counts as opened and the call still returns true; the app
        // simply gets no redirect.
        if (answer != Answer::never) {
            QNetworkReply *sent = network.get(QNetworkRequest(back));
            QObject::connect(sent, &QNetworkReply::finished, sent, &QObject::deleteLater);
        }
        co_return true;
    }
};

// A stand-in for Google's authorization and token endpoints.
struct IdentityProvider {
    LoopbackServer server;
    QString challengeSeen;
    QString verifierSeen;
    QString codeSeen;

    // The challenge and nonce are those of the page the browser was sent to.
    explicit IdentityProvider(const ScriptedBrowser &browser)
    {
        // The handler keeps this object's address and a reference to the browser, so both must
        // stay in place while the server can still answer.
        server.route("/token", [this, &browser](const RecordedRequest &request) {
            // Read when the token request arrives, since no page has been opened yet when the
            // provider is constructed.
            const QUrlQuery asked(browser.opened);
            challengeSeen = asked.queryItemValue("code_challenge");
            nonce = asked.queryItemValue("nonce");
            const QUrlQuery form(QString::fromUtf8(request.body));
            verifierSeen = form.queryItemValue("code_verifier", QUrl::FullyDecoded);
            codeSeen = form.queryItemValue("code", QUrl::FullyDecoded);
            // The S256 rule of PKCE: the challenge sent with the page must equal the base64url
            // SHA-256 of the verifier sent with the code. A mismatch in either the challenge or
            // the code yields a 400 with invalid_grant.
            const QByteArray expected = base64Url(QCryptographicHash::hash(verifierSeen.toLatin1(), QCryptographicHash::Sha256));
            if (QString::fromLatin1(expected) != challengeSeen || codeSeen != QLatin1String("4/code-1"))
                return ScriptedResponse::json(R"({"error":"invalid_grant"})", 400);
            const QByteArray payload = QJsonDocument(QJsonObject{{"nonce", nonce}, {"name", "Sara K"}}).toJson(QJsonDocument::Compact);
            // Three parts joined by dots, as in a JWT: header, payload and a fixed text where a
            // signature would stand. The nonce sits in the middle part, which the consent test
            // decodes again.
            const QByteArray idToken = base64Url(R"({"alg":"none"})") + '.' + base64Url(payload) + ".sig";
            return ScriptedResponse::json(QJsonDocument(QJsonObject{{"access_token", "g-access"}, {"token_type", "Bearer"},
                                                                     {"expires_in", 3600}, {"id_token", QString::fromLatin1(idToken)}})
                                              .toJson(QJsonDocument::Compact));
        });
    }

    // No route is set for /auth, since the scripted browser only parses that address and never
    // fetches it.
    NativeGoogleAuthGateway gateway()
    {
        NativeGoogleAuthGateway::Options options;
        options.authorizationUrl = QUrl(server.baseUrl().toString() + "/auth");
        options.tokenUrl = QUrl(server.baseUrl().toString() + "/token");
        options.clientId = QStringLiteral("test-client.apps.example");
        options.clientSecret = QStringLiteral("test-secret");
        return NativeGoogleAuthGateway(options);
    }

    // Empty until the first token request, which copies it from the opened page.
    QString nonce;
};

}

class GoogleSignInTest : public QObject {
    Q_OBJECT
private slots:
    void consentGivesAnIdTokenCarryingTheNonce()
    {
        ScriptedBrowser browser;
        IdentityProvider provider(browser);
        setExternalLinkPort(&browser);
        NativeGoogleAuthGateway gateway = provider.gateway();
        // The provider learns the challenge and nonce from the page the browser opens.
        TaskProbe<std::optional<GoogleAuthResult>> signingIn(gateway.signIn());
        QTRY_VERIFY(browser.opened.isValid());
        const QUrlQuery asked(browser.opened);
        QCOMPARE(browser.opened.path(), QStringLiteral("/auth"));
        QCOMPARE(asked.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
        QCOMPARE(asked.queryItemValue("client_id"), QStringLiteral("test-client.apps.example"));
        const QUrl redirect(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded));
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        // 43 is the length of 32 bytes in unpadded base64url: 42 characters carry 252 bits and one
        // more holds the last 4.
        QCOMPARE(asked.queryItemValue("nonce").size(), 43);

        QTRY_VERIFY(signingIn.finished());
        QVERIFY2(signingIn.error().isEmpty(), qPrintable(signingIn.error()));
        // Two layers: the probe's value exists once the task has returned, and the optional inside
        // it is empty when the sign-in was cancelled.
        const std::optional<GoogleAuthResult> result = *signingIn.value();
        QVERIFY(result);
        QCOMPARE(result->nonce, provider.nonce);
        QCOMPARE(result->displayName, std::optional<QString>("Sara K"));
        QCOMPARE(provider.verifierSeen.size(), 43);
        const QByteArray payload = QByteArray::fromBase64(result->idToken.split('.').at(1).toLatin1(), QByteArray::Base64UrlEncoding);
        QCOMPARE(QJsonDocument::fromJson(payload).object().value("nonce").toString(), provider.nonce);
        // The port was given the address of a local object, so it is cleared before the browser
        // goes out of scope.
        setExternalLinkPort(nullptr);
    }

    void deniedConsentIsACancellation()
    {
        ScriptedBrowser browser;
        IdentityProvider provider(browser);
        browser.answer = ScriptedBrowser::Answer::deny;
        setExternalLinkPort(&browser);
        NativeGoogleAuthGateway gateway = provider.gateway();
        TaskProbe<std::optional<GoogleAuthResult>> signingIn(gateway.signIn());
        QTRY_VERIFY(signingIn.finished());
        QVERIFY(signingIn.error().isEmpty());
        QVERIFY(signingIn.value() && !signingIn.value()->has_value());
        // A refusal ends the sign-in before any code could be exchanged, so the token endpoint
        // must see no request.
        QCOMPARE(provider.server.count("/token"), 0);
        setExternalLinkPort(nullptr);
    }

    void aBrowserThatNeverReturnsEndsAsACancellation()
    {
        FakeClock clock;
        ScriptedBrowser browser;
        IdentityProvider provider(browser);
        browser.answer = ScriptedBrowser::Answer::never;
        setExternalLinkPort(&browser);
        NativeGoogleAuthGateway gateway = provider.gateway();
        TaskProbe<std::optional<GoogleAuthResult>> signingIn(gateway.signIn());
        QTRY_VERIFY(browser.opened.isValid());
        // Checked before the clock moves, to show that the passing of time, and not the opening of
        // the page, ends the wait.
        QVERIFY(!signingIn.finished());
        clock.advance(std::chrono::minutes(5));
        QTRY_VERIFY(signingIn.finished());
        QVERIFY(signingIn.value() && !signingIn.value()->has_value());
        setExternalLinkPort(nullptr);
    }

    // A default-constructed gateway fails with an error, unlike a refusal or a timeout, which
    // return an empty result. No browser is installed for this case.
    void thePlaceholderClientCannotSignIn()
    {
        NativeGoogleAuthGateway gateway; // the default build's placeholder client
        TaskProbe<std::optional<GoogleAuthResult>> signingIn(gateway.signIn());
        QTRY_VERIFY(signingIn.finished());
        QCOMPARE(signingIn.error(), QStringLiteral("AuthException(auth.error.socialFailed)"));
    }
};

QTEST_GUILESS_MAIN(GoogleSignInTest)
#include "tst_google_sign_in.moc"
