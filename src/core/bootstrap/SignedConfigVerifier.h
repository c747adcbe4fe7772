#pragma once

#include "RemoteConfig.h"

#include <QHash>
#include <QJsonValue>
#include <QString>

namespace zel {

// The largest signed envelope accepted, on the wire and as text.
inline constexpr qsizetype kSignedConfigMaxBytes = 65'536;
inline constexpr char kSignedConfigFormat[] = "zel-signed-config/1";

// Checks the signed envelope {"format", "key_id", "payload", "signature"} and answers the
// configuration document it carries. Nothing of a refused envelope is used.
class SignedConfigVerifier {
public:
    // key id -> Base64 of the raw 32-byte Ed25519 public key
    explicit SignedConfigVerifier(QHash<QString, QString> keys);

    // The decoded payload JSON; throws ConfigValidationException.
    QJsonValue verify(const QString &envelope) const;

private:
    QHash<QString, QString> m_keys;
};

// Verifies the envelope, then validates the document it carries.
RemoteConfig decodeSignedConfig(const QString &envelope, const SignedConfigVerifier &verifier);

}
