#include "PrivateStores.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>
#include <sys/stat.h>

namespace zel {
namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;
// The owner's, the group's and the others' bits, without the ones Qt adds for the user
// asking.
constexpr QFileDevice::Permissions kModeBits = kOwnerFolder | QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Links are left alone: what they point at is not the app's to change.
void tightenTree(const QString &folder)
{
    QFile::setPermissions(folder, kOwnerFolder);
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (entry.isSymLink())
            continue;
        // Only what is not private yet is changed: a long downloads list is many files.
        const QFileDevice::Permissions wanted = entry.isDir() ? kOwnerFolder : kOwnerFile;
        if ((entry.permissions() & kModeBits) != wanted)
            QFile::setPermissions(entry.filePath(), wanted);
    }
}

// Sets the mask and makes the folders; answers those that exist.
QStringList makePrivateFolders(const QStringList &folders)
{
    ::umask(S_IRWXG | S_IRWXO);
    QStringList made;
    for (const QString &folder : folders) {
        if (!folder.isEmpty() && QDir().mkpath(folder))
            made << folder;
    }
    return made;
}

}

void keepStoresPrivate(const QStringList &folders)
{
    for (const QString &folder : makePrivateFolders(folders))
        tightenTree(folder);
}

void keepStoresPrivateSoon(const QStringList &folders)
{
    // The global pool waits for the walk as the application ends.
    QThreadPool::globalInstance()->start([made = makePrivateFolders(folders)] {
        for (const QString &folder : made)
            tightenTree(folder);
    });
}

QStringList appStoreFolders()
{
    return {QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation)};
}

}
