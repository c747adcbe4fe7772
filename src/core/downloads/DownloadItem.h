#pragma once

#include "core/models/MediaKind.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <optional>

namespace zel {

// The states of a download, in this order.
enum class DownloadItemStatus { resolving, queued, downloading, paused, done, failed, integrityFailed, premiumLocked, canceled };

QString downloadItemStatusName(DownloadItemStatus status);

// One offline copy of a catalogue item: its state, sizes, paths and retry data.
struct DownloadItem {
    QString id; // the download's and the transfer task's id; the media id for a catalogue download
    QString mediaId;
    QString title;
    QString subtitle;
    MediaKind kind = MediaKind::song; // never artist
    qint64 artSeed = 0;
    std::optional<QString> artUrl;
    std::optional<QString> seriesId;
    std::optional<int> seasonNumber;
    std::optional<int> episodeNumber;
    std::optional<QString> albumId;
    QString quality; // "sd", "hd", "fhd", or "" when the source names none
    DownloadItemStatus status = DownloadItemStatus::queued;
    qint64 receivedBytes = 0;
    qint64 totalBytes = 0;    // as the transfer reports it; 0 until known
    qint64 expectedBytes = 0; // as the playback manifest announced it; 0 when it did not
    std::optional<QString> filePath;
    QMap<QString, QString> subtitlePaths; // language code → file
    std::optional<QString> checksum;
    bool isPremium = false;
    std::optional<QDateTime> watchedAt;
    std::optional<QString> deviceId;
    std::optional<QString> error;
    int priority = 5;
    int retryCount = 0;
    std::optional<QDateTime> nextRetryAt;
    bool requiresWiFi = false;
    std::optional<int> lastHttpStatus;
    std::optional<QString> sourceHost; // lower case
    // Listed again from its file after its record was lost: only the user removes it.
    bool foundAgain = false;

    // All fields under their names, absent ones as null, kind and status by name,
    // times as ISO-8601.
    QJsonObject toJson() const;
    // {"app": JSON text of the fields a task record cannot hold itself}; the id, media
    // id, status, sizes and path come from the record, device id, last HTTP status and
    // source host are not kept.
    QMap<QString, QString> toMetaData() const;
    // The JSON text of toMetaData, as a task record stores it.
    QString metaDataText() const;
    // Throws FormatException for a kind name that is not a kind.
    static DownloadItem fromMetaData(const QString &id, const QString &mediaId, const QMap<QString, QString> &metaData,
                                     DownloadItemStatus status, qint64 receivedBytes, qint64 totalBytes,
                                     std::optional<QString> filePath);

    bool operator==(const DownloadItem &) const = default;
};

// Failure statuses as displays and the failure reporter read them.
bool isDownloadFailure(DownloadItemStatus status);
// Downloads still on their way (resolving, queued, downloading, paused): the shell's badge.
int countActiveDownloads(const QList<DownloadItem> &items);

}
