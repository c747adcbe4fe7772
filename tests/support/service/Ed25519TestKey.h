#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace zel::test {

// A fresh Ed25519 key pair made by the openssl command line for this test run. The
// private half lives in a temporary directory that disappears with the object.
class Ed25519TestKey {
public:
    Ed25519TestKey();

    bool isValid() const { return !m_publicKey.isEmpty(); }
    // Base64 of the raw 32-byte public key.
    const QString &publicKeyBase64() const { return m_publicKey; }
    // The 64-byte signature of message ("openssl pkeyutl -sign -rawin").
    QByteArray sign(const QByteArray &message) const;

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_publicKey;
};

}
