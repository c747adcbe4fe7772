#include "Ed25519TestKey.h"

#include <QFile>
#include <QProcess>
#include <optional>

namespace zel::test {
namespace {

// Runs openssl with an argument list (no shell) and answers its standard output, or
// nothing when it failed.
std::optional<QByteArray> openssl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << "openssl" << arguments.join(QLatin1Char(' ')) << "failed:" << process.readAllStandardError();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

}

Ed25519TestKey::Ed25519TestKey()
{
    const QString privateKey = path(QStringLiteral("key.pem"));
    if (!openssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"), QStringLiteral("-out"),
                  privateKey}))
        return;
    const auto der = openssl({QStringLiteral("pkey"), QStringLiteral("-in"), privateKey, QStringLiteral("-pubout"),
                              QStringLiteral("-outform"), QStringLiteral("DER")});
    // The DER public key ends with the 32 raw key bytes.
    if (der && der->size() > 32)
        m_publicKey = QString::fromLatin1(der->right(32).toBase64());
}

QByteArray Ed25519TestKey::sign(const QByteArray &message) const
{
    QFile input(path(QStringLiteral("message.bin")));
    if (!input.open(QIODevice::WriteOnly | QIODevice::Truncate) || input.write(message) != message.size())
        return {};
    input.close();
    return openssl({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-inkey"), path(QStringLiteral("key.pem")),
                    QStringLiteral("-rawin"), QStringLiteral("-in"), input.fileName()})
        .value_or(QByteArray());
}

}
