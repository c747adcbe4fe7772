/*
 * Loads artwork over the network and hands it out decoded, cropped to the exact size asked for. A
 * request looks in memory first, then joins a running load for the same URL and size, and only
 * then starts a download, which may be answered from the disk cache. Decoding runs on a worker
 * thread; the result is remembered in memory and returned. A null image stands for failure
 * throughout.
 */
#include "ArtworkImageCache.h"

#include "base/NetworkGate.h"
#include "base/ProcessServices.h"
#include "base/WebUrl.h"
#include "core/activity/AppActivity.h"
#include "core/network/AcceptLanguage.h"
#include "core/network/ReplyWait.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QtConcurrent>
#include <cmath>

namespace zel {

using Tokens = ArtworkImageCacheTokens;

namespace {

// Not owned: whoever sets it keeps it alive while it is in use.
ArtworkImageCache *g_override = nullptr;

}

ArtworkImageCache::ArtworkImageCache(const QString &diskDirectory, QObject *parent)
    : QObject(parent), m_network(std::make_unique<GatedNetworkAccessManager>())
{
    auto *disk = new QNetworkDiskCache(m_network.get());
    disk->setCacheDirectory(diskDirectory);
    disk->setMaximumCacheSize(Tokens::diskBytes);
    m_network->setCache(disk);
    m_network->setTransferTimeout(Tokens::requestTimeoutMs);
    // Costs are counted in units of 1024 bytes, here and in remember(), so that they fit QCache's
    // limit.
    m_memory.setMaxCost(int(Tokens::memoryBytes / 1024));
}

ArtworkImageCache::~ArtworkImageCache() = default;

QString ArtworkImageCache::keyFor(const QString &url, const QSize &decodeSize)
{
    // The size is part of the key, such as "<url>#320x180", as each size is a separate crop.
    return url + QStringLiteral("#%1x%2").arg(decodeSize.width()).arg(decodeSize.height());
}

std::optional<QImage> ArtworkImageCache::cached(const QString &url, const QSize &decodeSize) const
{
    if (const QImage *image = m_memory.object(keyFor(url, decodeSize)))
        return *image;
    // Handing out a copy is cheap, because QImage shares its pixels, and the copy outlives an
    // eviction from the cache.
    return std::nullopt;
}

void ArtworkImageCache::remember(const QString &url, const QSize &decodeSize, const QImage &image)
{
    // Failures are not kept, so the next load tries again.
    if (image.isNull())
        return;
    // The cache takes ownership of the new image. 320 by 180 at 4 bytes a pixel is 230400 bytes, a
    // cost of 225; the minimum of 1 keeps tiny images from counting as free.
    m_memory.insert(keyFor(url, decodeSize), new QImage(image), int(std::max<qint64>(1, image.sizeInBytes() / 1024)));
}

QCoro::Task<QImage> ArtworkImageCache::load(const QString &url, const QSize &decodeSize)
{
    if (auto hit = cached(url, decodeSize))
        co_return *hit;
    // Lives until the coroutine ends, so the wait for a shared load counts as activity too.
    const ActivityToken inFlight(ActivityKind::request);
    const QString key = keyFor(url, decodeSize);
    auto running = m_inFlight.constFind(key);
    if (running == m_inFlight.constEnd()) {
        // The URL and size are captured by value, since the references belong to the caller.
        auto shared = SharedResult<QImage>::launch([this, url, decodeSize] { return fetchAndDecode(url, decodeSize); });
        // A load that has already finished needs no entry; one still running is listed so that
        // later callers join it, and is removed when it ends.
        if (!shared.isFinished()) {
            m_inFlight.insert(key, shared);
            QPointer<ArtworkImageCache> self(this);
            shared.whenFinished([self, key] {
                if (self)
                    self->m_inFlight.remove(key);
            });
        }
        co_return co_await shared;
    }
    const SharedResult<QImage> shared = *running;
    co_return co_await shared;
}

QCoro::Task<QImage> ArtworkImageCache::fetchAndDecode(QString url, QSize decodeSize)
{
    const QUrl address(url);
    // A rejected address gives a null image without a request.
    if (!isSecureWebUrl(address))
        co_return QImage();
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setRawHeader("Accept-Language", appAcceptLanguage());
    QPointer<ArtworkImageCache> self(this);
    QPointer<QNetworkReply> reply = m_network->get(request);
    // Stop an oversized download as soon as it passes the cap, not after it arrived.
    connect(reply.data(), &QNetworkReply::downloadProgress, reply.data(), [reply](qint64 received, qint64 total) {
        // Both are checked because the total is -1 when the server does not announce a length.
        if (received > Tokens::maxDownloadBytes || total > Tokens::maxDownloadBytes)
            reply->abort();
    });
    try {
        co_await untilFinished(reply.data());
    } catch (const TaskCancelled &) {
        // The cache went with its network, or the process is ending: no picture.
        co_return QImage();
    }
    reply->deleteLater();
    // An aborted reply carries an error and ends here; the size is tested once more on what
    // actually arrived.
    if (reply->error() != QNetworkReply::NoError || reply->bytesAvailable() > Tokens::maxDownloadBytes)
        co_return QImage();
    const QByteArray bytes = reply->readAll();
    // Decoding is static and works on its own copy of the arguments, so it does not touch the
    // cache from the worker thread.
    const QImage image = co_await QtConcurrent::run(&ArtworkImageCache::decode, bytes, decodeSize);
    // The cache may be gone after the wait; the caller still gets its picture.
    if (self)
        self->remember(url, decodeSize, image);
    co_return image;
}

QImage ArtworkImageCache::decode(const QByteArray &bytes, const QSize &decodeSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Usually read from the header alone, before any pixels are decoded.
    const QSize own = reader.size();
    if (decodeSize.isValid() && !decodeSize.isEmpty() && own.isValid() && !own.isEmpty()) {
        // The larger ratio makes the picture cover the target, and the excess is cropped evenly. A
        // 1000 by 500 source for 200 by 200 has ratios 0.2 and 0.4, so it scales to 400 by 200 and
        // the crop starts at x = 100.
        const double scale = std::max(double(decodeSize.width()) / own.width(), double(decodeSize.height()) / own.height());
        // The lower bound keeps a rounding error from leaving the picture a pixel short of the
        // crop.
        const QSize covering(std::max(decodeSize.width(), int(std::ceil(own.width() * scale))),
                             std::max(decodeSize.height(), int(std::ceil(own.height() * scale))));
        reader.setScaledSize(covering);
        reader.setScaledClipRect(QRect(QPoint((covering.width() - decodeSize.width()) / 2,
                                              (covering.height() - decodeSize.height()) / 2),
                                       decodeSize));
    }
    QImage image = reader.read();
    if (image.isNull())
        return image;
    if (decodeSize.isValid() && !decodeSize.isEmpty() && image.size() != decodeSize) {
        // Formats that cannot scale while decoding get the same cover-and-crop here.
        image = image.scaled(decodeSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        image = image.copy(QRect(QPoint((image.width() - decodeSize.width()) / 2, (image.height() - decodeSize.height()) / 2),
                                 decodeSize));
    }
    // The format that QPainter draws fastest on raster surfaces, so the conversion is paid once,
    // off the GUI thread.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

ArtworkImageCache &appArtworkCache()
{
    // A set override wins on every call, and passing null to the setter brings back the
    // process-wide cache.
    if (g_override)
        return *g_override;
    return ProcessServices::get([] {
        return std::make_unique<ArtworkImageCache>(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                                   + QStringLiteral("/artwork"));
    });
}

void setAppArtworkCache(ArtworkImageCache *cache)
{
    g_override = cache;
}

}
