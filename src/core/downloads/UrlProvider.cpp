/*
 * Download addresses come from two places: a playback manifest when a download is enqueued, and
 * the refresh endpoint after an authorization error, with the manifest as fallback. Either way an
 * address must pass isSecureWebUrl before it is handed out, and a missing one ends in an
 * AppException. The process-wide manifest source and provider are plain pointers set from outside
 * and not owned here, so whoever sets one must keep it alive while it is in use.
 */
#include "UrlProvider.h"

#include "base/AppException.h"
#include "base/ProcessServices.h"
#include "base/WebUrl.h"
#include "core/network/ApiClient.h"
#include "core/playback/data/PlaybackManifest.h"
#include "core/settings/SettingsService.h"
#include "PlaybackManifestSource.h"

namespace zel {

namespace {

PlaybackManifestSource *g_manifestSource = nullptr;
UrlProvider *g_urlProvider = nullptr;

}

PlaybackManifestSource *appPlaybackManifestSource()
{
    return g_manifestSource;
}

void setAppPlaybackManifestSource(PlaybackManifestSource *source)
{
    g_manifestSource = source;
}

ManifestUrlProvider::ManifestUrlProvider(ManifestSourceProvider manifests, ApiClient &api, SettingsService &settings)
    : m_manifests(std::move(manifests)), m_api(api), m_settings(settings)
{
}

QCoro::Task<QString> ManifestUrlProvider::forEnqueue(QString mediaId, QString quality)
{
    Q_UNUSED(quality); // the current download-quality setting decides
    // Asked for on each call, so a source set after this provider was built is still found.
    PlaybackManifestSource *source = m_manifests();
    if (!source)
        throw AppException(QStringLiteral("no remote playback service wired"));
    auto fetch = source->manifest(mediaId, true);
    const PlaybackManifest manifest = co_await std::move(fetch);
    const auto best = manifest.bestDownloadFor(m_settings.downloadQuality());
    if (!best || !isSecureWebUrl(best->url))
        throw AppException(QStringLiteral("no downloadable rendition for ") + mediaId);
    co_return best->url.toString();
}

QCoro::Task<QString> ManifestUrlProvider::refresh(QString mediaId, QString quality)
{
    // Unlike forEnqueue, this sends the caller's quality to the server instead of reading the
    // setting.
    QJsonObject body;
    body.insert(QStringLiteral("media_id"), mediaId);
    body.insert(QStringLiteral("quality"), quality);
    auto posting = m_api.post(QStringLiteral("/downloads/refresh-url"), body, true);
    const QJsonObject answer = co_await std::move(posting);
    const QJsonValue url = answer.value(QStringLiteral("url"));
    if (!url.isString() || url.toString().isEmpty())
        throw AppException(QStringLiteral("refresh-url returned no url"));
    if (!isSecureWebUrl(QUrl(url.toString())))
        throw AppException(QStringLiteral("refresh-url returned an address that is not a secure web address"));
    co_return url.toString();
}

QCoro::Task<QString> ManifestUrlProvider::onAuthError(QString mediaId, QString quality)
{
    // The result is carried out of the try block because C++ allows no co_await inside a catch
    // handler; an empty value means the refresh failed. If the manifest fails too, that exception
    // reaches the caller.
    std::optional<QString> refreshed;
    try {
        auto refreshing = refresh(mediaId, quality);
        refreshed = co_await std::move(refreshing);
    } catch (const std::exception &) {
        // Any refusal of the refresh falls back to a fresh manifest.
    }
    if (refreshed)
        co_return *refreshed;
    auto fresh = forEnqueue(mediaId, quality);
    co_return co_await std::move(fresh);
}

UrlProvider &appDownloadUrlProvider()
{
    // A provider that was set takes precedence; setting null brings back the default one.
    if (g_urlProvider)
        return *g_urlProvider;
    return ProcessServices::get([] {
        // The lambda defers the lookup of the manifest source, which may still be null when the
        // default provider is created.
        return std::make_unique<ManifestUrlProvider>([] { return appPlaybackManifestSource(); }, appApiClient(),
                                                     appSettings());
    });
}

void setAppDownloadUrlProvider(UrlProvider *provider)
{
    g_urlProvider = provider;
}

}
