#pragma once

#include "base/ChangeNotifier.h"
#include "SettingsEnums.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <functional>

namespace zel {

class KeyValueStore;

// What the root of the interface is built from. Compared by value, so its notifier
// fires only when the language or the theme really changed.
struct SettingsRoot {
    GlassQualityPref glassQuality = GlassQualityPref::off;
    QString languageCode;
    bool powerSaving = true;
    AppThemeMode themeMode = AppThemeMode::dark;

    friend bool operator==(const SettingsRoot &, const SettingsRoot &) = default;
};

// Every user setting, in memory. Loaded once from the preferences store at start-up;
// each change is written back and announced through changed(), and a change of the
// interface language also through languageChanged(), after changed().
class SettingsService : public ChangeNotifier {
    Q_OBJECT
public:
    // Answers the device's language code ("en", "fa", "de", ...).
    using DeviceLanguageSource = std::function<QString()>;

    explicit SettingsService(DeviceLanguageSource deviceLanguage = {}, QObject *parent = nullptr);

    // Reads every setting from the store, keeps the store for later writes and
    // notifies once. An unreadable or badly typed value gives that setting its default.
    QCoro::Task<void> hydrate(KeyValueStore &preferences);
    // Takes only the stored interface language, ahead of hydrate: what the app asks of
    // the service before then is worded in the user's language. Notifies when it differs.
    void adoptStoredLanguage(const KeyValueStore &preferences);

    // The stored analytics opt-in without touching the service: true when absent or
    // unreadable.
    static bool readAnalyticsOptIn(const KeyValueStore &preferences);

    AppThemeMode themeMode() const { return m_themeMode; }
    const QString &languageCode() const { return m_languageCode; }
    StreamQuality streamingQuality() const { return m_streamingQuality; }
    StreamQuality downloadQuality() const { return m_downloadQuality; }
    bool wifiOnlyDownloads() const { return m_wifiOnlyDownloads; }
    qint64 storageCapBytes() const { return m_storageCapBytes; } // 0: no cap
    int autoDeleteWatchedDays() const { return m_autoDeleteWatchedDays; } // -1: off
    int offlineGraceDays() const { return m_offlineGraceDays; }
    int prefetchCount() const { return m_prefetchCount; } // 0: off
    bool useAgentPrefetch() const { return m_useAgentPrefetch; }
    int maxConcurrentDownloads() const { return m_maxConcurrentDownloads; }
    bool autoplayNext() const { return m_autoplayNext; }
    const QHash<QString, ExploreLayout> &exploreLayouts() const { return m_exploreLayouts; }
    bool autoSkipIntro() const { return m_autoSkipIntro; }
    SubtitleFontSize subtitleFontSize() const { return m_subtitleFontSize; }
    bool showContentWarnings() const { return m_showContentWarnings; }
    bool analyticsOptIn() const { return m_analyticsOptIn; }
    DownloadMethod downloadMethod() const { return m_downloadMethod; }
    PlayMethod playMethod() const { return m_playMethod; }
    GlassQualityPref glassQuality() const { return GlassQualityPref::off; }
    bool powerSaving() const { return true; }

    // The explore tab's chosen layout, else its default.
    ExploreLayout exploreLayoutFor(const QString &tabId) const;

    // Each setter notifies (even when the value is unchanged) and then writes the
    // value, once hydrate has given the service its store.
    void setThemeMode(AppThemeMode mode);
    // Lets one turn of the event loop pass first. The code is kept as given.
    QCoro::Task<void> setLanguage(QString languageCode);
    void setStreamingQuality(StreamQuality quality);
    void setDownloadQuality(StreamQuality quality);
    void setWifiOnlyDownloads(bool enabled);
    void setStorageCapBytes(qint64 bytes);
    void setDownloadAutoDeleteWatchedDays(int days);
    void setDownloadOfflineGraceDays(int days);
    void setDownloadPrefetchCount(int count);
    void setAutoplayNextEpisode(bool enabled);
    void setAutoSkipIntro(bool enabled);
    void setSubtitleFontSize(SubtitleFontSize size);
    void setShowContentWarnings(bool enabled);
    void setAnalyticsOptIn(bool enabled);
    void setDownloadMethod(DownloadMethod method);
    void setPlayMethod(PlayMethod method);
    // Does nothing when the tab already shows that layout; otherwise stores the whole
    // map of chosen layouts.
    void setExploreLayout(const QString &tabId, ExploreLayout layout);

    // The root record; its changed() fires only when the language or the theme changed.
    const ValueNotifier<SettingsRoot> &root() const { return m_root; }

    // Refreshes the root record, then tells this service's listeners.
    void notifyListeners();

signals:
    // The interface language is another one than before: texts and content worded in
    // the old one are to be replaced.
    void languageChanged();

private:
    QString deviceOrFallbackLanguage() const;
    // The stored language, else the device's (or the fallback) when absent or unreadable.
    QString storedLanguage(const KeyValueStore &preferences) const;
    SettingsRoot currentRoot() const;
    void write(const QString &key, const QJsonValue &value);

    DeviceLanguageSource m_deviceLanguage;
    KeyValueStore *m_preferences = nullptr;

    AppThemeMode m_themeMode = AppThemeMode::dark;
    QString m_languageCode = QStringLiteral("fa");
    StreamQuality m_streamingQuality = StreamQuality::hd;
    StreamQuality m_downloadQuality = StreamQuality::hd;
    bool m_wifiOnlyDownloads = true;
    qint64 m_storageCapBytes = 0;
    int m_autoDeleteWatchedDays = -1;
    int m_offlineGraceDays = 7;
    int m_prefetchCount = 0;
    bool m_useAgentPrefetch = false;
    int m_maxConcurrentDownloads = 3;
    bool m_autoplayNext = true;
    QHash<QString, ExploreLayout> m_exploreLayouts;
    bool m_autoSkipIntro = false;
    SubtitleFontSize m_subtitleFontSize = SubtitleFontSize::normal;
    bool m_showContentWarnings = true;
    bool m_analyticsOptIn = true;
    DownloadMethod m_downloadMethod = DownloadMethod::builtIn;
    PlayMethod m_playMethod = PlayMethod::builtIn;

    ValueNotifier<SettingsRoot> m_root;
};

// The process-wide settings, created on first use. Tests install their own with
// setAppSettings and pass nullptr to restore the default.
SettingsService &appSettings();
void setAppSettings(SettingsService *settings);

}
