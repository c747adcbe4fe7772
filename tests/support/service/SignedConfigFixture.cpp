/*
 * Builds configuration documents and wraps them in signed envelopes for tests. The usual path is
 * to start from validConfigDocument(), change single members with withMember(), and pass the
 * result to signedEnvelope(), which signs the serialised bytes. Changes must come before signing,
 * since the signature covers the exact payload bytes.
 */
#include "SignedConfigFixture.h"

#include <BrandConfig.h>
#include <QJsonArray>
#include <QJsonDocument>

namespace zel::test {

QJsonObject validConfigDocument(qint64 configSerial)
{
    return QJsonObject{
        {QStringLiteral("schema_version"), 1},
        {QStringLiteral("config_serial"), configSerial},
        {QStringLiteral("app"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("Zelvanta")},
                     {QStringLiteral("minimum_supported_version"), QStringLiteral("1.0.0")}}},
        {QStringLiteral("api"),
         QJsonObject{{QStringLiteral("base_url"), QStringLiteral("https://api.") + QString::fromUtf8(brand::kBrandDomain)},
                     {QStringLiteral("version"), QStringLiteral("v1")}}},
        {QStringLiteral("update"),
         QJsonObject{{QStringLiteral("enabled"), false},
                     {QStringLiteral("mandatory"), false},
                     {QStringLiteral("latest_version"), QStringLiteral("1.0.0")},
                     {QStringLiteral("download_url"), QStringLiteral("https://downloads.example.com/zelvanta.dmg")},
                     {QStringLiteral("release_notes"), QJsonArray{}}}},
    };
}

QJsonObject withMember(QJsonObject document, const QString &path, const QJsonValue &value)
{
    // For "update.latest_version" the dot is at 6: the call takes the section "update" and calls
    // itself with "latest_version", which has no dot and is set directly. The document is passed
    // by value, so the caller's own stays as it was and the result must be used.
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        if (value.isUndefined())
            document.remove(path);
        else
            document.insert(path, value);
        return document;
    }
    const QString section = path.left(dot);
    // A section that is missing or not an object is read as an empty one, so it is created on the
    // way, even when the value is undefined and there is nothing to remove.
    document.insert(section, withMember(document.value(section).toObject(), path.mid(dot + 1), value));
    return document;
}

QString signedEnvelope(const Ed25519TestKey &key, const QByteArray &payload, EnvelopeParts parts)
{
    // Null means not given. An empty but non-null string is kept, which lets a test send an empty
    // part.
    if (parts.payloadBase64.isNull())
        parts.payloadBase64 = QString::fromLatin1(payload.toBase64());
    // The signature is made over the raw payload, not its Base64 text. Setting only payloadBase64
    // therefore leaves a signature that belongs to payload and not to the replacement.
    if (parts.signatureBase64.isNull())
        parts.signatureBase64 = QString::fromLatin1(key.sign(payload).toBase64());
    const QJsonObject envelope{{QStringLiteral("format"), parts.format},
                               {QStringLiteral("key_id"), parts.keyId},
                               {QStringLiteral("payload"), parts.payloadBase64},
                               {QStringLiteral("signature"), parts.signatureBase64}};
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

QString signedEnvelope(const Ed25519TestKey &key, const QJsonObject &document)
{
    return signedEnvelope(key, QJsonDocument(document).toJson(QJsonDocument::Compact));
}

}
