#include "LoopbackCertificate.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>

namespace zel::test {

LoopbackCertificate::LoopbackCertificate() : m_previousDefault(QSslConfiguration::defaultConfiguration())
{
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    const QString cert = certificatePath();
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key,
                   QStringLiteral("-out"), cert});
    if (!openssl.waitForFinished(30'000) || openssl.exitCode() != 0)
        return;
    QFile certFile(cert);
    QFile keyFile(key);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return;
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
    m_key = keyFile.readAll();
    if (certificates.isEmpty() || m_key.isEmpty())
        return;
    m_certificate = certificates.first();
    QSslConfiguration trusting = m_previousDefault;
    trusting.addCaCertificate(m_certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
}

LoopbackCertificate::~LoopbackCertificate()
{
    QSslConfiguration::setDefaultConfiguration(m_previousDefault);
}

QSslConfiguration LoopbackCertificate::serverConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_certificate);
    configuration.setPrivateKey(QSslKey(m_key, QSsl::Ec, QSsl::Pem));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients bring no certificate
    return configuration;
}

}
