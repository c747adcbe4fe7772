#pragma once

#include <QByteArray>
#include <QString>

namespace zel::test {

// A fresh Ed25519 key pair made for this test run by OpenSSL's library, the one that
// also checks signatures in the program.
class Ed25519TestKey {
public:
    Ed25519TestKey();

    bool isValid() const { return !m_publicKey.isEmpty(); }
    // Base64 of the raw 32-byte public key.
    const QString &publicKeyBase64() const { return m_publicKey; }
    // The 64-byte signature of message (pure Ed25519, as "openssl pkeyutl -sign -rawin"
    // makes it); empty when signing failed.
    QByteArray sign(const QByteArray &message) const;

private:
    QByteArray m_privateKey; // the raw 32-byte seed
    QString m_publicKey;
};

}
