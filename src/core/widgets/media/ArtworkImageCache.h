#pragma once

#include "core/utils/SharedResult.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QCoroTask>
#include <memory>

class QNetworkAccessManager;

namespace zel {

struct ArtworkImageCacheTokens {
    static constexpr qint64 memoryBytes = 96LL * 1024 * 1024;
    static constexpr qint64 diskBytes = 200LL * 1024 * 1024;
    static constexpr qint64 maxDownloadBytes = 20LL * 1024 * 1024;
    static constexpr int requestTimeoutMs = 15000;
};

// The one image cache of all artwork: decoded images in memory (by URL and decode
// size), the downloaded files on disk under the cache location. Concurrent requests
// for the same image share one download and one decode. Decoding runs on a worker
// thread; results come back on the UI thread. Only http and https URLs are fetched.
class ArtworkImageCache : public QObject {
    Q_OBJECT
public:
    explicit ArtworkImageCache(const QString &diskDirectory, QObject *parent = nullptr);
    ~ArtworkImageCache() override;

    // The decoded image, covering the decode size exactly (an empty size keeps the
    // image's own); a null image when the URL is not http(s), the download fails or
    // the bytes are not an image.
    QCoro::Task<QImage> load(const QString &url, const QSize &decodeSize);
    // The decoded image when memory already holds it.
    std::optional<QImage> cached(const QString &url, const QSize &decodeSize) const;
    // Keeps a decoded image in memory.
    void remember(const QString &url, const QSize &decodeSize, const QImage &image);

    // Scales the image to cover the size and crops the middle, so it fills the box
    // exactly without stretching.
    static QImage decode(const QByteArray &bytes, const QSize &decodeSize);

private:
    static QString keyFor(const QString &url, const QSize &decodeSize);
    QCoro::Task<QImage> fetchAndDecode(QString url, QSize decodeSize);

    std::unique_ptr<QNetworkAccessManager> m_network;
    QCache<QString, QImage> m_memory;
    QHash<QString, SharedResult<QImage>> m_inFlight;
};

// The process-wide artwork cache (disk part under the application's cache location).
// Tests install their own through setAppArtworkCache; nullptr restores the default.
ArtworkImageCache &appArtworkCache();
void setAppArtworkCache(ArtworkImageCache *cache);

}
