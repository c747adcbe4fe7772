/*
 * Holds the user's settings in memory, fills them from the preferences store and writes changes
 * back. Loading goes through small readers that put a default in place of a value they cannot use,
 * so one damaged key costs one setting. The setters share one path: the field changes,
 * notifyListeners refreshes the root record and emits the signals, then write hands the value to
 * the store. hydrate has to supply that store first; until then a change lives in memory only. The
 * process-wide instance, or one installed in its place, is handed out at the end.
 */
#include "SettingsService.h"

#include "base/ProcessServices.h"
#include "core/downloads/DownloadMigration.h"
#include "core/storage/KeyValueStore.h"

#include <QCoroTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <chrono>
#include <exception>
#include <limits>

namespace zel {
namespace {

namespace key {
// These strings are part of the stored format: under a changed one, the value a user saved is no
// longer found.
const QString themeMode = QStringLiteral("settings.theme_mode");
const QString languageCode = QStringLiteral("settings.language_code");
const QString streamingQuality = QStringLiteral("settings.streaming_quality");
const QString downloadQuality = QStringLiteral("settings.download_quality");
const QString wifiOnlyDownloads = QStringLiteral("settings.wifi_only_downloads");
const QString storageCapBytes = QStringLiteral("settings.storage_cap_bytes");
const QString autoDeleteWatchedDays = QStringLiteral("downloads.auto_delete_watched_days");
const QString offlineGraceDays = QStringLiteral("downloads.offline_grace_days");
const QString prefetchCount = QStringLiteral("downloads.prefetch_count");
const QString useAgentPrefetch = QStringLiteral("downloads.use_agent_prefetch");
const QString maxConcurrentDownloads = QStringLiteral("downloads.max_concurrent");
const QString autoplayNext = QStringLiteral("settings.autoplay_next");
const QString exploreLayouts = QStringLiteral("settings.explore_layouts");
const QString autoSkipIntro = QStringLiteral("settings.auto_skip_intro");
const QString subtitleFontSize = QStringLiteral("settings.subtitle_font_size");
const QString showContentWarnings = QStringLiteral("settings.show_content_warnings");
const QString analyticsOptIn = QStringLiteral("settings.analytics_opt_in");
const QString downloadMethod = QStringLiteral("settings.download_method");
const QString playMethod = QStringLiteral("settings.play_method");
}

// Runs one key's read; a store that throws gives the setting its fallback instead of
// stopping the load of the remaining keys.
template<typename Read, typename Fallback>
void guarded(Read read, Fallback fallback)
{
    try {
        read();
    } catch (const std::exception &) {
        fallback();
    }
}

// An absent key keeps the current value; a stored name that is no value of the
// enumeration, or a value that is not text at all, gives the default.
template<typename E>
void readEnum(const KeyValueStore &store, const QString &key, E &target, E fallback)
{
    guarded(
        [&] {
            const auto stored = store.value(key);
            if (!stored)
                return;
            target = stored->isString() ? enumFromName<E>(stored->toString()).value_or(fallback) : fallback;
        },
        [&] { target = fallback; });
}

// Unlike readEnum, an absent key resets the target to the fallback instead of leaving what it
// held.
void readBool(const KeyValueStore &store, const QString &key, bool &target, bool fallback)
{
    guarded([&] { target = store.getBool(key).value_or(fallback); }, [&] { target = fallback; });
}

template<typename Int>
void readInt(const KeyValueStore &store, const QString &key, Int &target, Int fallback)
{
    guarded(
        [&] {
            const auto stored = store.getInt(key);
            // The range is checked before the cast, which would otherwise change the number:
            // 3000000000 is above the int maximum of 2147483647, so an int setting gets its
            // fallback. So does an absent key.
            const bool fits = stored && *stored >= std::numeric_limits<Int>::min()
                && *stored <= std::numeric_limits<Int>::max();
            target = fits ? static_cast<Int>(*stored) : fallback;
        },
        [&] { target = fallback; });
}

// The stored text is a JSON object from tab id to layout name; entries that are not
// layouts are dropped, anything else gives no choices at all.
QHash<QString, ExploreLayout> decodeExploreLayouts(const QString &text)
{
    QHash<QString, ExploreLayout> layouts;
    const auto document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return layouts;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            continue;
        // From {"tracks":"cards","you":3,"home":"grid"} only the choice for "tracks" survives: 3
        // is not text and "grid" names no layout.
        if (const auto layout = enumFromName<ExploreLayout>(it.value().toString()))
            layouts.insert(it.key(), *layout);
    }
    return layouts;
}

QString encodeExploreLayouts(const QHash<QString, ExploreLayout> &layouts)
{
    QJsonObject object;
    for (auto it = layouts.begin(); it != layouts.end(); ++it)
        object.insert(it.key(), enumName(it.value()));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString platformLanguage()
{
    return QLocale::languageToCode(QLocale::system().language());
}

}

// An empty source is replaced by platformLanguage, so m_deviceLanguage can be called without a
// check. m_root is declared last in the class, so the language and theme that currentRoot reads
// are already initialised.
SettingsService::SettingsService(DeviceLanguageSource deviceLanguage, QObject *parent)
    : ChangeNotifier(parent),
      m_deviceLanguage(deviceLanguage ? std::move(deviceLanguage) : DeviceLanguageSource(platformLanguage)),
      m_root(currentRoot())
{
}

QCoro::Task<void> SettingsService::hydrate(KeyValueStore &preferences)
{
    // Set before the migration is awaited, so a setter called while that runs already reaches the
    // store. Only the address is kept: the store has to outlive the last write of this service.
    m_preferences = &preferences;
    co_await DownloadMigration::run(preferences);

    // The fallbacks from here on repeat the field initialisers in the class. Change both together,
    // or a setting has one default before the load and another after it.
    readEnum(preferences, key::themeMode, m_themeMode, AppThemeMode::dark);
    m_languageCode = storedLanguage(preferences);
    readEnum(preferences, key::streamingQuality, m_streamingQuality, StreamQuality::hd);
    readEnum(preferences, key::downloadQuality, m_downloadQuality, StreamQuality::hd);
    readBool(preferences, key::wifiOnlyDownloads, m_wifiOnlyDownloads, true);
    // The type is named because the literal 0 is an int, which would clash with the qint64 field
    // when Int is deduced.
    readInt<qint64>(preferences, key::storageCapBytes, m_storageCapBytes, 0);
    readInt(preferences, key::autoDeleteWatchedDays, m_autoDeleteWatchedDays, -1);
    readInt(preferences, key::offlineGraceDays, m_offlineGraceDays, 7);
    readInt(preferences, key::prefetchCount, m_prefetchCount, 0);
    readBool(preferences, key::useAgentPrefetch, m_useAgentPrefetch, false);
    readInt(preferences, key::maxConcurrentDownloads, m_maxConcurrentDownloads, 3);
    readBool(preferences, key::autoplayNext, m_autoplayNext, true);
    guarded(
        [&] {
            const auto stored = preferences.getString(key::exploreLayouts);
            m_exploreLayouts = stored ? decodeExploreLayouts(*stored) : QHash<QString, ExploreLayout>{};
        },
        [&] { m_exploreLayouts.clear(); });
    readBool(preferences, key::autoSkipIntro, m_autoSkipIntro, false);
    readEnum(preferences, key::subtitleFontSize, m_subtitleFontSize, SubtitleFontSize::normal);
    readBool(preferences, key::showContentWarnings, m_showContentWarnings, true);
    m_analyticsOptIn = readAnalyticsOptIn(preferences);
    readEnum(preferences, key::downloadMethod, m_downloadMethod, DownloadMethod::builtIn);
    readEnum(preferences, key::playMethod, m_playMethod, PlayMethod::builtIn);

    // One notification covers the whole load. languageChanged comes with it only if the language
    // differs from the one last announced, so not when adoptStoredLanguage has already taken the
    // same one.
    notifyListeners();
}

void SettingsService::adoptStoredLanguage(const KeyValueStore &preferences)
{
    const QString language = storedLanguage(preferences);
    if (language == m_languageCode)
        return;
    m_languageCode = language;
    notifyListeners();
}

QString SettingsService::storedLanguage(const KeyValueStore &preferences) const
{
    // Starting from the device's answer means that an absent key or a failed read needs no further
    // step, hence the empty fallback below. A stored code is taken as it is, not limited to "en"
    // and "fa".
    QString language = deviceOrFallbackLanguage();
    guarded(
        [&] {
            if (const auto stored = preferences.getString(key::languageCode))
                language = *stored;
        },
        [] {});
    return language;
}

bool SettingsService::readAnalyticsOptIn(const KeyValueStore &preferences)
{
    try {
        return preferences.getBool(key::analyticsOptIn).value_or(true);
    } catch (const std::exception &) {
        return true;
    }
}

QString SettingsService::deviceOrFallbackLanguage() const
{
    // Only "en" and "fa" are accepted from the device; "de", for example, gives "fa".
    const QString device = m_deviceLanguage();
    return device == u"en" || device == u"fa" ? device : QStringLiteral("fa");
}

ExploreLayout SettingsService::exploreLayoutFor(const QString &tabId) const
{
    return m_exploreLayouts.value(tabId, defaultExploreLayoutFor(tabId));
}

SettingsRoot SettingsService::currentRoot() const
{
    return SettingsRoot{glassQuality(), m_languageCode, powerSaving(), m_themeMode};
}

void SettingsService::notifyListeners()
{
    // Compared before setValue, while m_root still holds the language of the last notification:
    // going from "fa" to "en" gives true here. After setValue both sides would be equal and
    // languageChanged would never be emitted.
    const bool newLanguage = m_root.value().languageCode != m_languageCode;
    m_root.setValue(currentRoot());
    emit changed();
    if (newLanguage)
        emit languageChanged();
}

// The value in memory stays authoritative: a failed write is neither retried nor
// reported, and the next change writes again.
void SettingsService::write(const QString &key, const QJsonValue &value)
{
    // A change made before hydrate is not stored, and hydrate then reads over it; only an
    // enumeration whose key is absent keeps such a value.
    if (!m_preferences)
        return;
    try {
        m_preferences->setValue(key, value);
    } catch (const std::exception &) {
    }
}

void SettingsService::setThemeMode(AppThemeMode mode)
{
    // The field changes first so that listeners reading the getters see the new value. The store
    // still holds the old one while they run, as the write comes last.
    m_themeMode = mode;
    notifyListeners();
    write(key::themeMode, enumName(mode));
}

QCoro::Task<void> SettingsService::setLanguage(QString languageCode)
{
    // The coroutine is suspended here, so the service must still exist when it resumes. Taking the
    // code by value keeps the text alive across the wait.
    co_await QCoro::sleepFor(std::chrono::milliseconds{0});
    m_languageCode = std::move(languageCode);
    notifyListeners();
    write(key::languageCode, m_languageCode);
}

void SettingsService::setStreamingQuality(StreamQuality quality)
{
    m_streamingQuality = quality;
    notifyListeners();
    write(key::streamingQuality, enumName(quality));
}

void SettingsService::setDownloadQuality(StreamQuality quality)
{
    m_downloadQuality = quality;
    notifyListeners();
    write(key::downloadQuality, enumName(quality));
}

void SettingsService::setWifiOnlyDownloads(bool enabled)
{
    m_wifiOnlyDownloads = enabled;
    notifyListeners();
    write(key::wifiOnlyDownloads, enabled);
}

void SettingsService::setStorageCapBytes(qint64 bytes)
{
    m_storageCapBytes = bytes;
    notifyListeners();
    write(key::storageCapBytes, bytes);
}

void SettingsService::setDownloadAutoDeleteWatchedDays(int days)
{
    // No range is enforced: the number is kept and stored as given, as in the day and count
    // setters below.
    m_autoDeleteWatchedDays = days;
    notifyListeners();
    write(key::autoDeleteWatchedDays, days);
}

void SettingsService::setDownloadOfflineGraceDays(int days)
{
    m_offlineGraceDays = days;
    notifyListeners();
    write(key::offlineGraceDays, days);
}

void SettingsService::setDownloadPrefetchCount(int count)
{
    m_prefetchCount = count;
    notifyListeners();
    write(key::prefetchCount, count);
}

void SettingsService::setAutoplayNextEpisode(bool enabled)
{
    m_autoplayNext = enabled;
    notifyListeners();
    write(key::autoplayNext, enabled);
}

void SettingsService::setAutoSkipIntro(bool enabled)
{
    m_autoSkipIntro = enabled;
    notifyListeners();
    write(key::autoSkipIntro, enabled);
}

void SettingsService::setSubtitleFontSize(SubtitleFontSize size)
{
    m_subtitleFontSize = size;
    notifyListeners();
    write(key::subtitleFontSize, enumName(size));
}

void SettingsService::setShowContentWarnings(bool enabled)
{
    m_showContentWarnings = enabled;
    notifyListeners();
    write(key::showContentWarnings, enabled);
}

void SettingsService::setAnalyticsOptIn(bool enabled)
{
    m_analyticsOptIn = enabled;
    notifyListeners();
    write(key::analyticsOptIn, enabled);
}

void SettingsService::setDownloadMethod(DownloadMethod method)
{
    m_downloadMethod = method;
    notifyListeners();
    write(key::downloadMethod, enumName(method));
}

void SettingsService::setPlayMethod(PlayMethod method)
{
    m_playMethod = method;
    notifyListeners();
    write(key::playMethod, enumName(method));
}

void SettingsService::setExploreLayout(const QString &tabId, ExploreLayout layout)
{
    // Compared with the layout in effect, default included: choosing rows for "tracks" with no
    // stored choice neither notifies nor writes. Choosing cards and then rows again does both each
    // time, and leaves an explicit "rows" entry in the map.
    if (exploreLayoutFor(tabId) == layout)
        return;
    m_exploreLayouts.insert(tabId, layout);
    notifyListeners();
    write(key::exploreLayouts, encodeExploreLayouts(m_exploreLayouts));
}

namespace {
// Not owned. Whoever installs a service has to reset this to null before destroying it, or
// appSettings returns a dangling reference.
SettingsService *g_override = nullptr;
}

SettingsService &appSettings()
{
    if (g_override)
        return *g_override;
    return ProcessServices::get([] { return std::make_unique<SettingsService>(); });
}

void setAppSettings(SettingsService *settings) { g_override = settings; }

}
