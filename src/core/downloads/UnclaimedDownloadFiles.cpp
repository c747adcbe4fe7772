#include "UnclaimedDownloadFiles.h"

#include "DownloadFiles.h"
#include "DownloadItem.h"

#include "base/DisplayText.h"
#include "platform/transfer/FinishedFileMark.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace zel {

namespace {

const QString kPartialSuffix = QStringLiteral(".part");

bool isSubtitleFile(const QFileInfo &file)
{
    const QString suffix = file.suffix().toLower();
    return suffix == QLatin1String("vtt") || suffix == QLatin1String("srt");
}

MediaKind kindByExtension(const QString &fileName)
{
    static const QStringList videos{QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("mkv"),
                                    QStringLiteral("webm"), QStringLiteral("mov")};
    return videos.contains(QFileInfo(fileName).suffix().toLower()) ? MediaKind::movie : MediaKind::song;
}

// The plain files of one folder, links left out (a link may lead out of the folders);
// none of a folder that is itself a link.
QFileInfoList plainFiles(const QString &folder)
{
    if (QFileInfo(folder).isSymLink())
        return {};
    return QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
}

// The category folder of the kind, relative to the shared location; for series and
// podcasts the folder that holds one folder per owner.
QString categoryFolder(MediaKind kind)
{
    DownloadItem probe;
    probe.kind = kind;
    probe.seriesId = QStringLiteral("owner");
    const QString folder = sharedStorageSubdirectoryFor(probe);
    return kind == MediaKind::series || kind == MediaKind::podcast ? QFileInfo(folder).path() : folder;
}

struct Finder {
    const UnclaimedDownloadFolders &folders;
    const std::function<bool(const QString &)> &isClaimed;
    QList<TaskRecord> found;

    // A kind of none is told by the name's extension; only the transfer folder holds partial
    // files. The transfer folder is the app's own; in the shared folders a file is the
    // app's only when it carries the mark of a finished download. A name a record could
    // not hold is never listed (nor counted).
    void take(const QFileInfo &file, std::optional<MediaKind> kind, const std::optional<QString> &owner)
    {
        if (isSubtitleFile(file) || !isPlainTransferFileName(file.fileName()))
            return;
        if (kind && !hasFinishedDownloadMark(file.absoluteFilePath()))
            return;
        QString name = file.fileName();
        const bool partial = name.endsWith(kPartialSuffix);
        if (partial) {
            if (kind)
                return; // a copy across file systems left half-way: its source is still whole
            name.chop(kPartialSuffix.size());
        }
        const QString wholePath = QDir(file.absolutePath()).filePath(name);
        if (name.isEmpty() || isClaimed(QDir::cleanPath(wholePath)))
            return;
        DownloadItem item;
        item.id = QFileInfo(name).completeBaseName();
        if (item.id.isEmpty())
            return;
        item.mediaId = item.id;
        item.title = withoutControlCharacters(item.id);
        item.foundAgain = true;
        item.kind = kind.value_or(kindByExtension(name));
        item.seriesId = owner;
        TaskRecord record;
        record.task.taskId = item.id;
        // Never fetched: a finished or failed record does not run again by itself.
        record.task.url = QUrl::fromLocalFile(wholePath).toString();
        record.task.filename = name;
        record.task.directory = folders.transferFolder;
        record.task.group = folders.transferFolder;
        record.task.metaData = item.metaDataText();
        record.retriesLeft = 0;
        if (partial) {
            record.status = TransferStatus::failed;
        } else {
            record.status = TransferStatus::complete;
            record.progress = 1;
            record.expectedFileSize = file.size();
            record.filePath = file.absoluteFilePath();
        }
        found.append(record);
    }
};

}

QList<TaskRecord> unclaimedDownloadFiles(const UnclaimedDownloadFolders &folders,
                                         const std::function<bool(const QString &path)> &isClaimed)
{
    Finder finder{folders, isClaimed, {}};
    for (const QFileInfo &file : plainFiles(QDir(folders.baseFolder).filePath(folders.transferFolder)))
        finder.take(file, std::nullopt, std::nullopt);
    const QDir shared(folders.sharedFolder);
    for (const MediaKind kind : {MediaKind::song, MediaKind::movie}) {
        for (const QFileInfo &file : plainFiles(shared.filePath(categoryFolder(kind))))
            finder.take(file, kind, std::nullopt);
    }
    for (const MediaKind kind : {MediaKind::series, MediaKind::podcast}) {
        const QString category = shared.filePath(categoryFolder(kind));
        if (QFileInfo(category).isSymLink())
            continue;
        for (const QFileInfo &owner :
             QDir(category).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            for (const QFileInfo &file : plainFiles(owner.absoluteFilePath()))
                finder.take(file, kind, owner.fileName());
        }
    }
    return finder.found;
}

}
