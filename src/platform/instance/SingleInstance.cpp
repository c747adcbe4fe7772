#include "SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace zel {
namespace {

// A hand-over is the arguments as one QDataStream string list, answered by one byte:
// taken, or refused for being longer than a hand-over may be.
constexpr char kTaken = '1';
constexpr char kTooLong = 'L';
// The running process answers from its event loop, which may be busy starting up.
constexpr int kAnswerWaitMs = 10'000;
constexpr qsizetype kMaxHandOverBytes = 64 * 1024;
constexpr int kConnectAttempts = 10;
// Marks a connection whose hand-over was refused: what else it sends is dropped.
constexpr char kRefusedProperty[] = "zelHandOverRefused";

QString instanceSocketPath(const QString &directory, const QString &name)
{
    return QDir(directory).filePath(name + QStringLiteral(".socket"));
}

}

SingleInstance::SingleInstance(QString runtimeDirectory, QString name, QObject *parent)
    : QObject(parent), m_directory(std::move(runtimeDirectory)), m_name(std::move(name)),
      m_lock(QDir(m_directory).filePath(m_name + QStringLiteral(".lock")))
{
    // A live owner's lock never turns stale with age; a dead owner's is taken over.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::storesName()
{
    const QString stores = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u'\n'
                           + QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QByteArray digest = QCryptographicHash::hash(stores.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QCoreApplication::applicationName() + u'-' + QString::fromLatin1(digest.left(16));
}

QString SingleInstance::defaultRuntimeDirectory()
{
    const QString system = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!system.isEmpty())
        return system;
    // Qt names none when XDG_RUNTIME_DIR is unset and its stand-in under the temporary
    // folder belongs to someone else: a folder of this user's own takes its place.
    const QString own = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                            .filePath(QStringLiteral("runtime"));
    if (QDir().mkpath(own))
        QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return own;
}

SingleInstance::Outcome SingleInstance::claim(const QStringList &arguments)
{
    if (!QDir().mkpath(m_directory)) {
        m_refusal = QStringLiteral("cannot create the runtime folder %1").arg(m_directory);
        return Outcome::refused;
    }
    if (m_lock.tryLock(0))
        return listen() ? Outcome::primary : Outcome::refused;
    if (m_lock.error() != QLockFile::LockFailedError) {
        m_refusal = QStringLiteral("cannot lock %1 in %2").arg(m_name, m_directory);
        return Outcome::refused;
    }
    switch (handOver(arguments)) {
    case Answer::taken:
        return Outcome::handedOver;
    case Answer::tooLong:
        m_refusal = QStringLiteral("the running program did not take the arguments: a hand-over carries at most "
                                   "%1 bytes (about %2 characters of a link)")
                        .arg(kMaxHandOverBytes)
                        .arg(kMaxHandOverBytes / 2);
        return Outcome::refused;
    case Answer::none:
        break;
    }
    qint64 owner = 0;
    m_lock.getLockInfo(&owner, nullptr, nullptr);
    m_refusal = QStringLiteral("already running as process %1, which did not answer; "
                               "close it before starting another")
                    .arg(owner);
    return Outcome::refused;
}

bool SingleInstance::listen()
{
    const QString path = instanceSocketPath(m_directory, m_name);
    // Holding the lock, any socket left there belongs to a process that has ended.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        m_refusal = QStringLiteral("cannot listen on %1: %2").arg(path, m_server->errorString());
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

SingleInstance::Answer SingleInstance::handOver(const QStringList &arguments)
{
    QLocalSocket socket;
    // The holder listens right after it takes the lock: give it a moment to.
    for (int attempt = 0;; ++attempt) {
        socket.connectToServer(instanceSocketPath(m_directory, m_name));
        if (socket.waitForConnected(kAnswerWaitMs))
            break;
        if (attempt == kConnectAttempts)
            return Answer::none;
        QThread::msleep(200);
    }
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << arguments;
    socket.write(payload);
    // A refusal may come before all of it has gone.
    while (socket.bytesToWrite() > 0 && socket.bytesAvailable() < 1) {
        if (!socket.waitForBytesWritten(kAnswerWaitMs))
            return socket.bytesAvailable() > 0 ? answerOf(socket.read(1)) : Answer::none;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(kAnswerWaitMs))
            return Answer::none;
    }
    return answerOf(socket.read(1));
}

SingleInstance::Answer SingleInstance::answerOf(const QByteArray &answer)
{
    if (answer == QByteArray(1, kTaken))
        return Answer::taken;
    if (answer == QByteArray(1, kTooLong))
        return Answer::tooLong;
    return Answer::none;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    if (socket->property(kRefusedProperty).toBool()) {
        socket->readAll();
        return;
    }
    if (socket->bytesAvailable() > kMaxHandOverBytes) {
        // Answered, and the rest read and dropped, so that the sender hears why.
        socket->setProperty(kRefusedProperty, true);
        socket->readAll();
        socket->write(QByteArray(1, kTooLong));
        socket->flush();
        emit overLongHandOverRefused();
        return;
    }
    // The list may arrive in pieces: read it whole or wait for more.
    QDataStream stream(socket);
    stream.startTransaction();
    QStringList arguments;
    stream >> arguments;
    if (!stream.commitTransaction())
        return;
    socket->write(QByteArray(1, kTaken));
    socket->flush();
    emit argumentsReceived(arguments);
}

}
