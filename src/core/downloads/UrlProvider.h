#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

namespace zel {

class ApiClient;
class PlaybackManifestSource;
class SettingsService;

// Supplies download addresses. Both calls fail (throw AppException) when there is none.
class UrlProvider {
public:
    virtual ~UrlProvider() = default;
    virtual QCoro::Task<QString> forEnqueue(QString mediaId, QString quality) = 0;
    virtual QCoro::Task<QString> onAuthError(QString mediaId, QString quality) = 0;
};

// Addresses from a fresh playback manifest (the download-quality setting's best
// rendition) or, after a refusal, from POST "/downloads/refresh-url".
class ManifestUrlProvider final : public UrlProvider {
public:
    using ManifestSourceProvider = std::function<PlaybackManifestSource *()>;

    ManifestUrlProvider(ManifestSourceProvider manifests, ApiClient &api, SettingsService &settings);

    QCoro::Task<QString> forEnqueue(QString mediaId, QString quality) override;
    // The refresh endpoint, else a fresh manifest.
    QCoro::Task<QString> onAuthError(QString mediaId, QString quality) override;
    QCoro::Task<QString> refresh(QString mediaId, QString quality);

private:
    ManifestSourceProvider m_manifests;
    ApiClient &m_api;
    SettingsService &m_settings;
};

// The process provider over appPlaybackManifestSource, appApiClient and appSettings.
UrlProvider &appDownloadUrlProvider();
void setAppDownloadUrlProvider(UrlProvider *provider);

}
