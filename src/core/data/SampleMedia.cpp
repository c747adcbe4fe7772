/*
 * Turns an item's id into a local media source: the file's path is the media folder plus the id
 * and a suffix, and its length comes from a linear search of the table. Whether the file exists is
 * not checked here.
 */
#include "SampleMedia.h"

#include "SampleMediaTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <chrono>

namespace zel {
namespace {

std::chrono::seconds sampleSeconds(const QString &itemId)
{
    for (const sample_media::TableEntry &entry : sample_media::kTable) {
        if (itemId == QLatin1String(entry.id))
            return std::chrono::seconds(entry.seconds);
    }
    // An unknown id stops a debug build here; with asserts compiled out the length is zero
    // seconds.
    Q_ASSERT_X(false, "sampleSeconds", "no sample media made for this id");
    return {};
}

QUrl sampleFileUrl(const QString &itemId, QLatin1StringView suffix)
{
    return QUrl::fromLocalFile(QDir(sampleMediaDirectory()).filePath(itemId + suffix));
}

}

QString sampleMediaDirectory()
{
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QString::fromUtf8(sample_media::kFromProgram)));
}

MediaSource sampleAudioSource(const QString &itemId)
{
    return MediaSource(sampleFileUrl(itemId, QLatin1StringView(".ogg")), std::nullopt, sampleSeconds(itemId));
}

MediaSource sampleVideoSource(const QString &itemId)
{
    return MediaSource(std::nullopt, sampleFileUrl(itemId, QLatin1StringView(".mp4")), sampleSeconds(itemId));
}

}
