#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

namespace zel::test {

// A self-signed certificate for 127.0.0.1 on a fresh P-256 key, made at run time by
// OpenSSL's library (as "openssl req -x509" makes one: a CA of its own, valid for a day),
// and trusted by this process's default TLS configuration while the object lives, so real
// HTTPS clients reach a loopback server without any checks turned off.
class LoopbackCertificate {
public:
    LoopbackCertificate();
    ~LoopbackCertificate();
    LoopbackCertificate(const LoopbackCertificate &) = delete;
    LoopbackCertificate &operator=(const LoopbackCertificate &) = delete;

    bool isValid() const { return !m_certificate.isNull(); }
    // For LoopbackServer's TLS constructor.
    QSslConfiguration serverConfiguration() const;
    // The certificate as a PEM file, for clients that take a bundle of trusted authorities.
    QString certificatePath() const { return m_dir.filePath(QStringLiteral("cert.pem")); }

private:
    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QByteArray m_key;
    QSslConfiguration m_previousDefault;
};

}
