/*
 * Checks how a signed configuration is unwrapped and validated, without any network. The envelope
 * tests build a text with signedEnvelope(), bend one part of it and pass it to the verifier; the
 * document tests skip the envelope and hand a changed JSON document straight to
 * RemoteConfig::parse(). Both turn the exception they expect into a Refusal, so that the data rows
 * can state the failure type and the field it names. The last test applies the same decoding to
 * the default configuration that ships with the program, using the production keys.
 */
#include "Ed25519TestKey.h"
#include "SignedConfigFixture.h"
#include "core/bootstrap/BootstrapExceptions.h"
#include "core/bootstrap/BootstrapSettings.h"
#include "core/bootstrap/SignedConfigVerifier.h"

#include <BrandConfig.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace zel;
using test::EnvelopeParts;
using test::signedEnvelope;
using test::validConfigDocument;
using test::withMember;

// Qt Test passes column values through the meta-type system, so the types used in addColumn and
// QFETCH are declared to it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(zel::BootstrapFailureType)
Q_DECLARE_METATYPE(zel::test::EnvelopeParts)

namespace {

// The result of an action that may throw. When nothing was refused it keeps its defaults: type
// unknown, an empty field and refused false.
struct Refusal {
    BootstrapFailureType type = BootstrapFailureType::unknown;
    QString field;
    // Kept apart from type, because unknown is also a real failure type and cannot by itself tell
    // an accepted input from a refused one.
    bool refused = false;
};

// Runs the action and drops its result. Only ConfigValidationException becomes a Refusal; another
// exception passes through and fails the test, so a wrong exception class is not taken for a
// refusal.
template<typename F>
Refusal refusalOf(F &&action)
{
    try {
        action();
    } catch (const ConfigValidationException &e) {
        return {e.type(), e.field(), true};
    }
    return {};
}

// n counts UTF-16 units, not UTF-8 bytes; the size rows below depend on the difference.
QString repeated(QChar c, qsizetype n) { return QString(n, c); }

// Sets the number of notes and their length independently, so each limit can be tested without
// touching the other.
QJsonArray notes(qsizetype count, qsizetype length)
{
    QJsonArray list;
    for (qsizetype i = 0; i < count; ++i)
        list.append(repeated(QLatin1Char('n'), length));
    return list;
}

}

class SignedConfigTest : public QObject {
    Q_OBJECT
private:
    test::Ed25519TestKey m_key;
    // The verifier does not know this key; it only makes signatures that are well formed but come
    // from the wrong signer.
    test::Ed25519TestKey m_otherKey;

    // Knows a single key, m_key under the id k1, so an envelope with another id or another signer
    // must be refused.
    SignedConfigVerifier verifier() const { return SignedConfigVerifier({{QStringLiteral("k1"), m_key.publicKeyBase64()}}); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_key.isValid());
        QVERIFY(m_otherKey.isValid());
    }

    void acceptsAValidEnvelope()
    {
        // withMember() takes a dotted path and returns the changed document, so the result has to
        // be assigned for the next change to build on it.
        QJsonObject document = withMember(validConfigDocument(7), QStringLiteral("update.sha256"), QString(64, QLatin1Char('a')));
        document = withMember(document, QStringLiteral("update.release_notes"), QJsonArray{QStringLiteral("Faster start")});
        // Goes the whole way from envelope text to parsed configuration, whereas the refusal tests
        // below exercise verification and parsing separately.
        const RemoteConfig config = decodeSignedConfig(signedEnvelope(m_key, document), verifier());
        QCOMPARE(config.configSerial, 7);
        QCOMPARE(config.minimumSupportedVersion.toString(), QStringLiteral("1.0.0"));
        QCOMPARE(config.api.baseUrl, QStringLiteral("https://api.") + QString::fromUtf8(brand::kBrandDomain));
        QCOMPARE(config.api.version, QStringLiteral("v1"));
        QCOMPARE(config.update.downloadUrl, QUrl(QStringLiteral("https://downloads.example.com/zelvanta.dmg")));
        QCOMPARE(config.update.checksum, QString(64, QLatin1Char('a')));
        QCOMPARE(config.update.releaseNotes, QStringList{QStringLiteral("Faster start")});
    }

    // Each row gives the payload to sign and the envelope parts to override. Damage to the
    // encoding or the JSON is expected as malformedJson with no field, and a failed authenticity
    // check as invalidSignature with the field signature.
    void refusesBadEnvelopes_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<EnvelopeParts>("parts");
        QTest::addColumn<BootstrapFailureType>("type");
        QTest::addColumn<QString>("field");
        // The signature covers these exact bytes, not the parsed JSON, so the rows that sign by
        // hand must reuse this array and not serialise the document again.
        const QByteArray valid = QJsonDocument(validConfigDocument()).toJson(QJsonDocument::Compact);
        const QString signature = QString::fromLatin1(m_key.sign(valid).toBase64());
        // Starts from default parts and applies one change, so that each row differs from a good
        // envelope only in what its name says.
        const auto parts = [](auto change) {
            EnvelopeParts p;
            change(p);
            return p;
        };

        QTest::newRow("format off by one character") << valid << parts([](EnvelopeParts &p) { p.format = QStringLiteral("zel-signed-config/2"); })
                                                    << BootstrapFailureType::invalidSignature << "signature";
        QTest::newRow("unknown key id") << valid << parts([](EnvelopeParts &p) { p.keyId = QStringLiteral("k2"); })
                                        << BootstrapFailureType::invalidSignature << "signature";
        // The signature is genuine for this payload and has the right length; only the signer
        // differs from the key the verifier holds.
        QTest::newRow("signed by another key")
            << valid << parts([&](EnvelopeParts &p) { p.signatureBase64 = QString::fromLatin1(m_otherKey.sign(valid).toBase64()); })
            << BootstrapFailureType::invalidSignature << "signature";
        QTest::newRow("payload changed after signing")
            << valid
            << parts([&](EnvelopeParts &p) {
                   // The signature fits the original bytes while the payload now says v2. The
                   // altered payload is still valid JSON, so nothing but the signature check can
                   // refuse it.
                   p.signatureBase64 = signature;
                   p.payloadBase64 = QString::fromLatin1(QByteArray(valid).replace("\"v1\"", "\"v2\"").toBase64());
               })
            << BootstrapFailureType::invalidSignature << "signature";
        // An Ed25519 signature has 64 bytes. The 63 bytes left here encode to 84 base64 characters
        // without padding, so the text decodes properly and it is the length that gets refused.
        QTest::newRow("short signature")
            << valid << parts([&](EnvelopeParts &p) { p.signatureBase64 = QString::fromLatin1(m_key.sign(valid).left(63).toBase64()); })
            << BootstrapFailureType::invalidSignature << "signature";
        // The correct encoding of {} is e30= with its padding sign. Leaving that out must be
        // refused, so the decoder has to insist on complete groups of four.
        QTest::newRow("payload base64 without padding")
            << QByteArray("{}") << parts([](EnvelopeParts &p) { p.payloadBase64 = QStringLiteral("e30"); })
            << BootstrapFailureType::malformedJson << "";
        // Qt's base64 decoder skips foreign characters by default, which would let this payload
        // through unchanged. The row demands strict decoding.
        QTest::newRow("payload base64 with white space")
            << valid << parts([&](EnvelopeParts &p) { p.payloadBase64 = QString::fromLatin1(valid.toBase64()).insert(4, QLatin1Char('\n')); })
            << BootstrapFailureType::malformedJson << "";
        // The minus sign belongs to the URL-safe alphabet, not the standard one. This is an
        // encoding failure, so the type is malformedJson even though the signature is the damaged
        // part.
        QTest::newRow("signature with a url-safe character")
            << valid << parts([&](EnvelopeParts &p) { p.signatureBase64 = QString(signature).replace(0, 1, QLatin1Char('-')); })
            << BootstrapFailureType::malformedJson << "";
        // C0 AF is an overlong form that UTF-8 forbids. The signature is good, which shows that a
        // signed payload still has its encoding checked.
        QTest::newRow("signed payload not utf-8") << QByteArray("{\"a\":\"\xC0\xAF\"}") << EnvelopeParts{}
                                                  << BootstrapFailureType::malformedJson << "";
        QTest::newRow("signed payload not json") << QByteArray("schema_version=1") << EnvelopeParts{}
                                                 << BootstrapFailureType::malformedJson << "";
    }
    void refusesBadEnvelopes()
    {
        QFETCH(QByteArray, payload);
        QFETCH(EnvelopeParts, parts);
        QFETCH(BootstrapFailureType, type);
        QFETCH(QString, field);
        // Builds the envelope from the row and only verifies it, so the rules for the document's
        // members play no part in the result.
        const Refusal refusal = refusalOf([&] { verifier().verify(signedEnvelope(m_key, payload, parts)); });
        QVERIFY(refusal.refused);
        QCOMPARE(refusal.type, type);
        QCOMPARE(refusal.field, field);
    }

    void refusesEnvelopesOfTheWrongShape_data()
    {
        QTest::addColumn<QString>("envelope");
        QTest::addColumn<BootstrapFailureType>("type");
        QTest::newRow("not json") << "{\"format\":" << BootstrapFailureType::malformedJson;
        QTest::newRow("array") << "[]" << BootstrapFailureType::malformedJson;
        // Only signature is absent; the other three members are present and are strings.
        QTest::newRow("member missing") << R"({"format":"zel-signed-config/1","key_id":"k1","payload":"e30="})"
                                        << BootstrapFailureType::malformedJson;
        QTest::newRow("member not a string") << R"({"format":1,"key_id":"k1","payload":"e30=","signature":""})"
                                             << BootstrapFailureType::malformedJson;
        // The frame around the padding adds 10 bytes, which makes 65546. The text is valid JSON
        // without the required members, so invalidConfig instead of malformedJson shows that the
        // size is checked first. The next row has only 32778 characters, but its letter takes two
        // bytes in UTF-8, which gives 65546 bytes again.
        QTest::newRow("over 65536 bytes") << QStringLiteral("{\"pad\":\"%1\"}").arg(repeated(QLatin1Char('x'), 65'536))
                                          << BootstrapFailureType::invalidConfig;
        // Counted in UTF-8 bytes, not characters.
        QTest::newRow("over 65536 utf-8 bytes") << QStringLiteral("{\"pad\":\"%1\"}").arg(repeated(QChar(0x0632), 32'768))
                                                << BootstrapFailureType::invalidConfig;
    }
    // These envelopes fail before any signature can be judged, so the refusal names no field.
    void refusesEnvelopesOfTheWrongShape()
    {
        QFETCH(QString, envelope);
        QFETCH(BootstrapFailureType, type);
        const Refusal refusal = refusalOf([&] { verifier().verify(envelope); });
        QVERIFY(refusal.refused);
        QCOMPARE(refusal.type, type);
        QCOMPARE(refusal.field, QString());
    }

    // Each row changes one member of a valid document. A missing member or a wrong JSON type is
    // mostly invalidSchema, and a value outside the rules invalidConfig. Two members differ: an
    // unsupported schema_version is still invalidSchema, and a config_serial that is text is
    // already invalidConfig.
    void validatesTheDocument_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value"); // undefined: removed
        QTest::addColumn<BootstrapFailureType>("type");
        QTest::addColumn<QString>("field"); // empty with no type check: accepted
        // unknown serves as the mark for rows that must pass, so this table cannot express a
        // refusal of type unknown.
        const auto accepted = BootstrapFailureType::unknown;
        const auto schema = BootstrapFailureType::invalidSchema;
        const auto config = BootstrapFailureType::invalidConfig;
        const QJsonValue removed(QJsonValue::Undefined);
        const QString domain = QString::fromUtf8(brand::kBrandDomain);

        QTest::newRow("schema_version missing") << "schema_version" << removed << schema << "schema_version";
        QTest::newRow("schema_version text") << "schema_version" << QJsonValue("1") << schema << "schema_version";
        QTest::newRow("schema_version 2") << "schema_version" << QJsonValue(2) << schema << "schema_version";
        QTest::newRow("serial 0") << "config_serial" << QJsonValue(0) << config << "config_serial";
        // JSON numbers are commonly held as doubles, which represent integers without gaps only up
        // to 2^53. The highest serial allowed is therefore 2^53-1, tested as accepted below.
        QTest::newRow("serial 2^53") << "config_serial" << QJsonValue(qint64(9'007'199'254'740'992)) << config << "config_serial";
        QTest::newRow("serial 1.5") << "config_serial" << QJsonValue(1.5) << config << "config_serial";
        QTest::newRow("serial text") << "config_serial" << QJsonValue("3") << config << "config_serial";
        QTest::newRow("serial 1") << "config_serial" << QJsonValue(1) << accepted << "";
        QTest::newRow("serial 2^53-1") << "config_serial" << QJsonValue(qint64(9'007'199'254'740'991)) << accepted << "";
        QTest::newRow("app not an object") << "app" << QJsonValue("x") << schema << "app";
        QTest::newRow("app.name missing") << "app.name" << removed << schema << "app.name";
        QTest::newRow("app.name empty") << "app.name" << QJsonValue("") << config << "app.name";
        QTest::newRow("minimum not text") << "app.minimum_supported_version" << QJsonValue(1) << schema << "app.minimum_supported_version";
        // Two parts are not enough for a semantic version, which needs major, minor and patch.
        QTest::newRow("minimum not semver") << "app.minimum_supported_version" << QJsonValue("1.0") << config << "app.minimum_supported_version";
        QTest::newRow("api missing") << "api" << removed << schema << "api";
        QTest::newRow("base_url not text") << "api.base_url" << QJsonValue(true) << schema << "api.base_url";
        QTest::newRow("base_url http") << "api.base_url" << QJsonValue("http://api." + domain) << config << "api.base_url";
        QTest::newRow("base_url path /api") << "api.base_url" << QJsonValue("https://api." + domain + "/api") << config << "api.base_url";
        QTest::newRow("base_url port") << "api.base_url" << QJsonValue("https://api." + domain + ":8443") << config << "api.base_url";
        QTest::newRow("base_url query") << "api.base_url" << QJsonValue("https://api." + domain + "/?a=1") << config << "api.base_url";
        QTest::newRow("base_url fragment") << "api.base_url" << QJsonValue("https://api." + domain + "#top") << config << "api.base_url";
        QTest::newRow("base_url user info") << "api.base_url" << QJsonValue("https://me@api." + domain) << config << "api.base_url";
        QTest::newRow("base_url other domain") << "api.base_url" << QJsonValue("https://api.example.org") << config << "api.base_url";
        // The host ends in the brand domain's text but is a different domain. A plain suffix
        // comparison would accept it, so the match has to begin at a dot or cover the whole host.
        QTest::newRow("base_url lookalike") << "api.base_url" << QJsonValue("https://evil" + domain) << config << "api.base_url";
        // A bare slash counts as no path, in contrast to /api above.
        QTest::newRow("base_url trailing slash") << "api.base_url" << QJsonValue("https://api." + domain + "/") << accepted << "";
        QTest::newRow("base_url apex") << "api.base_url" << QJsonValue("https://" + domain) << accepted << "";
        QTest::newRow("api.version missing") << "api.version" << removed << schema << "api.version";
        QTest::newRow("api.version v2") << "api.version" << QJsonValue("v2") << config << "api.version";
        QTest::newRow("update not an object") << "update" << QJsonValue(QJsonArray{}) << schema << "update";
        QTest::newRow("enabled text") << "update.enabled" << QJsonValue("true") << schema << "update.enabled";
        QTest::newRow("mandatory missing") << "update.mandatory" << removed << schema << "update.mandatory";
        QTest::newRow("latest not text") << "update.latest_version" << QJsonValue(2) << schema << "update.latest_version";
        QTest::newRow("latest not semver") << "update.latest_version" << QJsonValue("v2") << config << "update.latest_version";
        // Both versions are well formed, but 0.9.9 lies below the document's minimum of 1.0.0. The
        // refusal names the minimum, not the member that this row changed.
        QTest::newRow("latest below minimum") << "update.latest_version" << QJsonValue("0.9.9") << config << "app.minimum_supported_version";
        QTest::newRow("download_url missing") << "update.download_url" << removed << schema << "update.download_url";
        QTest::newRow("download_url http") << "update.download_url" << QJsonValue("http://downloads.example.com/a.dmg") << config << "update.download_url";
        QTest::newRow("download_url user info") << "update.download_url" << QJsonValue("https://u:p@downloads.example.com/a.dmg") << config << "update.download_url";
        QTest::newRow("download_url no host") << "update.download_url" << QJsonValue("https:///a.dmg") << config << "update.download_url";
        // An explicit null is accepted as no checksum, while a number is a schema error.
        QTest::newRow("sha256 null") << "update.sha256" << QJsonValue(QJsonValue::Null) << accepted << "";
        QTest::newRow("sha256 number") << "update.sha256" << QJsonValue(12) << schema << "update.sha256";
        // Only lower-case digits are allowed, and exactly 64 of them, as the next row shows.
        QTest::newRow("sha256 upper case") << "update.sha256" << QJsonValue(QString(64, QLatin1Char('A'))) << config << "update.sha256";
        QTest::newRow("sha256 63 digits") << "update.sha256" << QJsonValue(QString(63, QLatin1Char('a'))) << config << "update.sha256";
        QTest::newRow("notes missing") << "update.release_notes" << removed << schema << "update.release_notes";
        QTest::newRow("notes not strings") << "update.release_notes" << QJsonValue(QJsonArray{1}) << schema << "update.release_notes";
        // Both limits are reached at once and still accepted. The next two rows exceed one limit
        // each: 21 notes of one character, then one note of 501.
        QTest::newRow("notes 20 x 500") << "update.release_notes" << QJsonValue(notes(20, 500)) << accepted << "";
        QTest::newRow("notes 21") << "update.release_notes" << QJsonValue(notes(21, 1)) << config << "update.release_notes";
        QTest::newRow("note of 501") << "update.release_notes" << QJsonValue(notes(1, 501)) << config << "update.release_notes";
    }
    void validatesTheDocument()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QFETCH(BootstrapFailureType, type);
        QFETCH(QString, field);
        const QJsonObject document = withMember(validConfigDocument(), member, value);
        const Refusal refusal = refusalOf([&] { RemoteConfig::parse(document); });
        // A row of type unknown must not be refused and any other row must be, so an accepted
        // document fails the test just as a wrong refusal does.
        QCOMPARE(refusal.refused, type != BootstrapFailureType::unknown);
        // Accepted rows have no type or field to compare.
        if (refusal.refused) {
            QCOMPARE(refusal.type, type);
            QCOMPARE(refusal.field, field);
        }
    }

    void checksRunInOrder()
    {
        // Both the minimum and the update block are broken: the earlier check reports.
        QJsonObject document = withMember(validConfigDocument(), QStringLiteral("app.minimum_supported_version"), QStringLiteral("2.0.0"));
        document = withMember(document, QStringLiteral("update.latest_version"), QStringLiteral("1.9.9"));
        Refusal refusal = refusalOf([&] { RemoteConfig::parse(document); });
        QCOMPARE(refusal.field, QStringLiteral("app.minimum_supported_version"));
        // The version conflict is still in the document, so naming schema_version shows that this
        // member is checked before the versions.
        document = withMember(document, QStringLiteral("schema_version"), 3);
        refusal = refusalOf([&] { RemoteConfig::parse(document); });
        QCOMPARE(refusal.field, QStringLiteral("schema_version"));
        // A document that is not an object at all is malformedJson, whereas a nested block of the
        // wrong type, such as update, is invalidSchema.
        refusal = refusalOf([&] { RemoteConfig::parse(QJsonValue(QJsonArray{})); });
        QCOMPARE(refusal.type, BootstrapFailureType::malformedJson);
    }

    // Fixes the exact wording of text(), including the name of the type and the field label.
    void exceptionTextNamesTypeAndField()
    {
        QCOMPARE(ConfigValidationException(BootstrapFailureType::invalidConfig, QStringLiteral("api.base_url")).text(),
                 QStringLiteral("ConfigValidationException(invalidConfig, field: api.base_url)"));
    }

    // Ties the shipped resource to the production keys: if either is replaced alone, decoding
    // throws and this test fails. Both have to change together.
    void theShippedDefaultVerifiesWithTheBuiltInKey()
    {
        const BootstrapSettings settings = BootstrapSettings::production();
        QCOMPARE(settings.scheme, QStringLiteral("https"));
        // Fixes the size of the production host list, so adding or removing a host means changing
        // this number too.
        QCOMPARE(settings.hosts.size(), 12);
        QFile shipped(settings.shippedConfigPath);
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const RemoteConfig config = decodeSignedConfig(QString::fromUtf8(shipped.readAll()), SignedConfigVerifier(settings.verificationKeys));
        QCOMPARE(config.api.version, QStringLiteral("v1"));
        // The default that ships with the program must not switch updates on.
        QVERIFY(!config.update.enabled);
    }
};

// The tests need no GUI, so a core application is enough. The .moc include must follow the class,
// as its Q_OBJECT is in a .cpp file.
QTEST_GUILESS_MAIN(SignedConfigTest)
#include "tst_signed_config.moc"
