/*
 * Turns envelope text into a configuration document, or throws at the first check that fails. The
 * size is checked first, then the envelope's shape, its format and key id, and last the signature
 * over the decoded payload. Only after that is the payload itself read as JSON, and
 * decodeSignedConfig passes it on to RemoteConfig::parse.
 */
#include "SignedConfigVerifier.h"

#include "BootstrapExceptions.h"
#include "core/utils/Ed25519.h"
#include "core/utils/StrictDecoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zel {
namespace {

[[noreturn]] void reject(BootstrapFailureType type, const QString &field = {})
{
    throw ConfigValidationException(type, field);
}

// An array is answered as it is, not refused, so a caller that needs an object must check for one,
// as verify does for the envelope.
QJsonValue parseJson(const QByteArray &utf8)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError)
        reject(BootstrapFailureType::malformedJson);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

}

SignedConfigVerifier::SignedConfigVerifier(QHash<QString, QString> keys) : m_keys(std::move(keys)) {}

QJsonValue SignedConfigVerifier::verify(const QString &envelope) const
{
    // The limit counts UTF-8 bytes, not QString characters: "é" takes two. Checking here keeps an
    // oversized text away from the JSON parser.
    const QByteArray envelopeBytes = envelope.toUtf8();
    if (envelopeBytes.size() > kSignedConfigMaxBytes)
        reject(BootstrapFailureType::invalidConfig);
    const QJsonValue root = parseJson(envelopeBytes);
    if (!root.isObject())
        reject(BootstrapFailureType::malformedJson);
    const QJsonObject object = root.toObject();
    const QJsonValue format = object.value(QLatin1String("format"));
    const QJsonValue keyId = object.value(QLatin1String("key_id"));
    const QJsonValue payloadText = object.value(QLatin1String("payload"));
    const QJsonValue signatureText = object.value(QLatin1String("signature"));
    // A missing field reads as undefined, which is not a string, so absence and a wrong type fail
    // alike.
    if (!format.isString() || !keyId.isString() || !payloadText.isString() || !signatureText.isString())
        reject(BootstrapFailureType::malformedJson);
    const auto payload = decodeStrictBase64(payloadText.toString());
    const auto signature = decodeStrictBase64(signatureText.toString());
    if (!payload || !signature)
        reject(BootstrapFailureType::malformedJson);

    // An unknown format, an unknown key and a failed signature check all report the same type and
    // field.
    const QString signatureField = QStringLiteral("signature");
    if (format.toString() != QLatin1String(kSignedConfigFormat))
        reject(BootstrapFailureType::invalidSignature, signatureField);
    const auto key = m_keys.constFind(keyId.toString());
    if (key == m_keys.constEnd())
        reject(BootstrapFailureType::invalidSignature, signatureField);
    const QByteArray publicKey = decodeStrictBase64(*key).value_or(QByteArray());
    // The signature is checked over the decoded bytes, and those same bytes are parsed below.
    if (!verifyEd25519(publicKey, *payload, *signature))
        reject(BootstrapFailureType::invalidSignature, signatureField);

    // Only signed bytes get this far; they must still be exactly valid UTF-8 JSON.
    if (!decodeStrictUtf8(*payload))
        reject(BootstrapFailureType::malformedJson);
    return parseJson(*payload);
}

RemoteConfig decodeSignedConfig(const QString &envelope, const SignedConfigVerifier &verifier)
{
    return RemoteConfig::parse(verifier.verify(envelope));
}

}
