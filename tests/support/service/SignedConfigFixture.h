#pragma once

#include "Ed25519TestKey.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace zel::test {

// A configuration document that passes every check: API base on the brand domain,
// version "v1", minimum 1.0.0, latest 1.0.0, updates off.
QJsonObject validConfigDocument(qint64 configSerial = 1);

// Sets a dotted member ("update.latest_version") of a document; an undefined value
// removes it.
QJsonObject withMember(QJsonObject document, const QString &path, const QJsonValue &value);

// The parts of a signed envelope; the defaults give one that verifies.
struct EnvelopeParts {
    QString format = QStringLiteral("zel-signed-config/1");
    QString keyId = QStringLiteral("k1");
    QString payloadBase64;   // Base64 of the payload bytes unless set
    QString signatureBase64; // the key's signature of the payload bytes unless set
};

// The envelope text carrying payload, signed with key.
QString signedEnvelope(const Ed25519TestKey &key, const QByteArray &payload, EnvelopeParts parts = {});
QString signedEnvelope(const Ed25519TestKey &key, const QJsonObject &document);

}
