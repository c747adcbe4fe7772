#pragma once

#include "core/models/MediaKind.h"

#include <QDateTime>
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

    bool operator==(const DownloadItem &) const = default;
};

}
