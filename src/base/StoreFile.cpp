#include "StoreFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel {

namespace {

QString storeFileSystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

StoreFileRead storeFileDamaged(QString problem)
{
    StoreFileRead result;
    result.outcome = StoreFileRead::Outcome::damaged;
    result.problem = std::move(problem);
    return result;
}

bool renameOverStoreFile(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}

StoreFileRead readStoreFile(const QString &path, qint64 cap)
{
    // A link at the path is refused rather than followed, and a FIFO or a device there
    // cannot hold the open.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT)
            return {};
        return storeFileDamaged(error == ELOOP ? QStringLiteral("a symbolic link") : storeFileSystemError(error));
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return storeFileDamaged(file.errorString());
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return storeFileDamaged(storeFileSystemError(errno));
    if (!S_ISREG(status.st_mode))
        return storeFileDamaged(QStringLiteral("not a plain file"));
    if (status.st_size > cap)
        return storeFileDamaged(QStringLiteral("larger than %1 bytes").arg(cap));
    StoreFileRead result;
    // Read at the size the file has (a buffer of the cap for each of many small files
    // would hold memory for nothing); one byte more tells a file that grew meanwhile,
    // which is then read on to the cap, one byte over it telling one too large.
    result.bytes = file.read(qint64(status.st_size) + 1);
    if (result.bytes.size() > status.st_size && file.error() == QFileDevice::NoError)
        result.bytes += file.read(cap + 1 - result.bytes.size());
    if (file.error() != QFileDevice::NoError)
        return storeFileDamaged(file.errorString());
    if (result.bytes.size() > cap)
        return storeFileDamaged(QStringLiteral("larger than %1 bytes").arg(cap));
    result.bytes.squeeze();
    result.outcome = StoreFileRead::Outcome::read;
    return result;
}

bool replaceStoreFile(const QString &path, const QByteArray &bytes, QString *problem)
{
    const auto fail = [problem](QString why) {
        if (problem)
            *problem = std::move(why);
        return false;
    };
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("cannot make its folder"));
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return fail(temporary.errorString());
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        return fail(temporary.errorString());
    if (::fsync(temporary.handle()) != 0)
        return fail(storeFileSystemError(errno));
    temporary.close();
    // rename() replaces the directory entry itself: a link there goes, its target stays.
    if (!renameOverStoreFile(temporary.fileName(), path))
        return fail(storeFileSystemError(errno));
    temporary.setAutoRemove(false);
    return true;
}

QString setStoreFileAside(const QString &path, const QString &asidePath)
{
    // What an earlier repair set aside gives way, unless it is a folder.
    const QFileInfo earlier(asidePath);
    if (earlier.isSymLink() || earlier.isFile())
        QFile::remove(asidePath);
    const QString beside = asidePath + QLatin1Char('.') + QString::number(QDateTime::currentMSecsSinceEpoch());
    for (const QString &target : {asidePath, beside}) {
        if (renameOverStoreFile(path, target))
            return target;
    }
    return {};
}

}
