#pragma once

#include "FakeClock.h"
#include "LoopbackApi.h"
#include "core/downloads/BackgroundTransferEngine.h"
#include "core/downloads/DownloadStore.h"
#include "core/downloads/PlaybackManifestSource.h"
#include "core/downloads/UrlProvider.h"
#include "core/platform/SaveFilePort.h"
#include "core/playback/data/PlaybackManifest.h"
#include "core/settings/SettingsService.h"
#include "platform/transfer/FileDownloader.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

namespace zel::test {

inline QByteArray sampleBytes(int size, quint32 seed = 3)
{
    QByteArray content(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &c : content)
        c = char(generator.bounded(256));
    return content;
}

// Manifests whose one download points at the given path of the server.
class ScriptedManifests final : public PlaybackManifestSource {
public:
    explicit ScriptedManifests(QUrl base) : m_base(std::move(base)) {}
    QString path = QStringLiteral("/fresh.mp3");
    int fetches = 0;

    QCoro::Task<PlaybackManifest> manifest(QString, bool) override
    {
        ++fetches;
        co_return PlaybackManifest({}, {}, {ManifestDownloadQuality{m_base.resolved(QUrl(path)), QStringLiteral("hd"), std::nullopt}},
                                   true, std::nullopt, std::nullopt);
    }

private:
    QUrl m_base;
};

// The save dialog as a user answers it: a path, or closed.
class AnsweringSaveFilePort final : public SaveFilePort {
public:
    std::optional<QString> answer;
    QString suggested;
    QCoro::Task<std::optional<QString>> chooseSavePath(QString suggestedName) override
    {
        suggested = suggestedName;
        const std::optional<QString> chosen = answer; // a copy: the member must stay
        co_return chosen;
    }
};

// The real download store over the real transfer layer, in a temporary folder, fetching
// from a loopback server.
struct DownloadStoreHarness {
    QTemporaryDir dir;
    LoopbackApi api;
    FakeClock clock;
    SettingsService settings;
    FileDownloaderOptions options;
    ScriptedManifests manifests{api.server.baseUrl()};
    std::unique_ptr<FileDownloader> downloader;
    std::unique_ptr<BackgroundTransferEngine> engine;
    std::unique_ptr<ManifestUrlProvider> urls;
    std::unique_ptr<DownloadStore> store;
    qint64 cap = 0;

    DownloadStoreHarness()
    {
        options.baseDirectory = dir.filePath(QStringLiteral("data"));
        options.sharedDirectory = dir.filePath(QStringLiteral("Downloads"));
        options.databasePath = dir.filePath(QStringLiteral("data/zel_downloads.db"));
        restart();
    }

    // A new process's store, with the list on disk read as its boot reads it first.
    void restart()
    {
        restartUnread();
        store->restore();
    }
    // The same before the boot has read the list.
    void restartUnread()
    {
        store.reset();
        engine.reset();
        downloader.reset();
        downloader = std::make_unique<FileDownloader>(options);
        engine = std::make_unique<BackgroundTransferEngine>(*downloader);
        urls = std::make_unique<ManifestUrlProvider>([this] { return &manifests; }, api.client, settings);
        store = std::make_unique<DownloadStore>(*engine, urls.get(), [this] { return cap; });
    }

    QString url(const char *path) const { return api.server.baseUrl().resolved(QUrl(QString::fromLatin1(path))).toString(); }
    void serve(const QByteArray &path, const QByteArray &content)
    {
        api.server.route(path, [content](const RecordedRequest &request) { return staticFileResponse(request, content); });
    }
    DownloadItemStatus status(const QString &id) const { return store->item(id) ? store->item(id)->status : DownloadItemStatus::canceled; }
    // Done and moved out of the transfer directory.
    bool settled(const QString &id) const
    {
        const auto item = store->item(id);
        return item && item->status == DownloadItemStatus::done && item->filePath
            && !item->filePath->contains(QLatin1String("/zel_downloads/"));
    }
};

}
