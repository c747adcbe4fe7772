/*
 * Checks how the settings service starts from defaults, loads a key-value store, copes with bad or
 * unreadable values, and writes changes back while notifying its listeners. The usual path fills
 * an in-memory store, builds a service with a fixed device language, hydrates it and compares the
 * getters; the setter tests go the other way and look into the store. Hydration joins the two:
 * before it, setters change memory alone, and after it they write to the store that was passed in.
 * Each test makes the objects it needs, so nothing is carried from one to the next.
 */
#include "base/AppException.h"
#include "core/settings/SettingsService.h"
#include "core/storage/KeyValueStore.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace zel;

namespace {

// Preferences whose reads of some keys, or whose removals, fail.
class FailingPreferences : public MemoryKeyValueStore {
public:
    // Reading one of these keys throws, whatever is stored there. Writing is not affected, so a
    // test can store a value first and then show that it was not the one used.
    QStringList unreadableKeys;
    // While true, removing any key throws and the store keeps what it had.
    bool removalsFail = false;

    // The service's reads have to come through this override for the failure to show: a stored
    // false for the analytics choice would otherwise be returned instead of the default true.
    std::optional<QJsonValue> value(const QString &key) const override
    {
        if (unreadableKeys.contains(key))
            throw AppException(QStringLiteral("unreadable ") + key);
        return MemoryKeyValueStore::value(key);
    }
    void remove(const QString &key) override
    {
        if (removalsFail)
            throw AppException(QStringLiteral("read-only store"));
        MemoryKeyValueStore::remove(key);
    }
};

// The returned function keeps the pointer and not a copy of the text, so the argument must live as
// long as the service does. The string literals passed here last for the whole run.
SettingsService::DeviceLanguageSource device(const char *code)
{
    return [code] { return QString::fromLatin1(code); };
}

// Blocks until the hydrate task has finished, running the event loop meanwhile, so a test can
// compare values on the next line. The service goes on writing to the store after this returns, so
// the store must outlive its use; the tests declare it ahead of the service for that reason.
void hydrate(SettingsService &settings, KeyValueStore &preferences)
{
    QCoro::waitFor(settings.hydrate(preferences));
}

}

class SettingsServiceTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithTheDefaults()
    {
        SettingsService settings(device("en"));
        QCOMPARE(settings.themeMode(), AppThemeMode::dark);
        // The device says English, yet the code is still "fa": the device language is first
        // consulted when stored settings are taken in, not on construction.
        QCOMPARE(settings.languageCode(), QStringLiteral("fa"));
        QCOMPARE(settings.streamingQuality(), StreamQuality::hd);
        QCOMPARE(settings.downloadQuality(), StreamQuality::hd);
        QCOMPARE(settings.wifiOnlyDownloads(), true);
        QCOMPARE(settings.storageCapBytes(), qint64(0));
        QCOMPARE(settings.autoDeleteWatchedDays(), -1);
        QCOMPARE(settings.offlineGraceDays(), 7);
        QCOMPARE(settings.prefetchCount(), 0);
        QCOMPARE(settings.useAgentPrefetch(), false);
        QCOMPARE(settings.maxConcurrentDownloads(), 3);
        QCOMPARE(settings.autoplayNext(), true);
        QVERIFY(settings.exploreLayouts().isEmpty());
        QCOMPARE(settings.autoSkipIntro(), false);
        QCOMPARE(settings.subtitleFontSize(), SubtitleFontSize::normal);
        QCOMPARE(settings.showContentWarnings(), true);
        QCOMPARE(settings.analyticsOptIn(), true);
        QCOMPARE(settings.downloadMethod(), DownloadMethod::builtIn);
        QCOMPARE(settings.playMethod(), PlayMethod::builtIn);
        QCOMPARE(settings.glassQuality(), GlassQualityPref::off);
        QCOMPARE(settings.powerSaving(), true);
        // The root value carries its own copy of the language code, so it has to agree with the
        // getter from the start, before any change is announced.
        QCOMPARE(settings.root().value().languageCode, QStringLiteral("fa"));
    }

    void enumerationsKeepTheirStoredOrder()
    {
        // These numbers depend on the order of declaration: a new enumerator put ahead of one of
        // them would shift it and fail here.
        QCOMPARE(int(AppThemeMode::system), 2);
        QCOMPARE(int(StreamQuality::fhd), 2);
        QCOMPARE(int(SubtitleFontSize::large), 2);
        QCOMPARE(int(DownloadMethod::askEveryTime), 3);
        QCOMPARE(int(PlayMethod::kmPlayer), 3);
        QCOMPARE(int(ExploreLayout::rows), 1);
        QCOMPARE(enumName(PlayMethod::mxPlayer), QStringLiteral("mxPlayer"));
        QCOMPARE(enumFromName<DownloadMethod>(u"askEveryTime"), std::optional(DownloadMethod::askEveryTime));
        // Names are matched by exact case, so a capital first letter is enough to give an empty
        // result.
        QVERIFY(!enumFromName<DownloadMethod>(u"AskEveryTime"));
    }

    void hydrateReadsEveryStoredValue()
    {
        // Every value stored below differs from its default, so a setting that hydrate forgot to
        // read would show up as the default in the comparisons. A new setting should be added here
        // with a value that differs as well.
        MemoryKeyValueStore preferences;
        preferences.setString(QStringLiteral("settings.theme_mode"), QStringLiteral("light"));
        preferences.setString(QStringLiteral("settings.language_code"), QStringLiteral("en"));
        preferences.setString(QStringLiteral("settings.streaming_quality"), QStringLiteral("fhd"));
        preferences.setString(QStringLiteral("settings.download_quality"), QStringLiteral("sd"));
        preferences.setBool(QStringLiteral("settings.wifi_only_downloads"), false);
        // Eight billion is above the 32-bit limit of 2147483647, so this also shows that the value
        // stays 64 bits wide on its way in and out of the store.
        preferences.setInt(QStringLiteral("settings.storage_cap_bytes"), 8'000'000'000);
        preferences.setInt(QStringLiteral("downloads.auto_delete_watched_days"), 30);
        preferences.setInt(QStringLiteral("downloads.offline_grace_days"), 14);
        preferences.setInt(QStringLiteral("downloads.prefetch_count"), 2);
        preferences.setBool(QStringLiteral("downloads.use_agent_prefetch"), true);
        preferences.setInt(QStringLiteral("downloads.max_concurrent"), 5);
        preferences.setBool(QStringLiteral("settings.autoplay_next"), false);
        // All the layouts share one key, as a JSON object written out as text, from tab name to
        // layout name.
        preferences.setString(QStringLiteral("settings.explore_layouts"), QStringLiteral(R"({"movies":"rows"})"));
        preferences.setBool(QStringLiteral("settings.auto_skip_intro"), true);
        preferences.setString(QStringLiteral("settings.subtitle_font_size"), QStringLiteral("large"));
        preferences.setBool(QStringLiteral("settings.show_content_warnings"), false);
        preferences.setBool(QStringLiteral("settings.analytics_opt_in"), false);
        preferences.setString(QStringLiteral("settings.download_method"), QStringLiteral("browser"));
        preferences.setString(QStringLiteral("settings.play_method"), QStringLiteral("vlc"));

        // With "fa" as both the device language and the default, the "en" expected below can come
        // from nowhere but the store.
        SettingsService settings(device("fa"));
        hydrate(settings, preferences);

        QCOMPARE(settings.themeMode(), AppThemeMode::light);
        QCOMPARE(settings.languageCode(), QStringLiteral("en"));
        QCOMPARE(settings.streamingQuality(), StreamQuality::fhd);
        QCOMPARE(settings.downloadQuality(), StreamQuality::sd);
        QCOMPARE(settings.wifiOnlyDownloads(), false);
        QCOMPARE(settings.storageCapBytes(), qint64(8'000'000'000));
        QCOMPARE(settings.autoDeleteWatchedDays(), 30);
        QCOMPARE(settings.offlineGraceDays(), 14);
        QCOMPARE(settings.prefetchCount(), 2);
        QCOMPARE(settings.useAgentPrefetch(), true);
        QCOMPARE(settings.maxConcurrentDownloads(), 5);
        QCOMPARE(settings.autoplayNext(), false);
        QCOMPARE(settings.exploreLayoutFor(QStringLiteral("movies")), ExploreLayout::rows);
        QCOMPARE(settings.autoSkipIntro(), true);
        QCOMPARE(settings.subtitleFontSize(), SubtitleFontSize::large);
        QCOMPARE(settings.showContentWarnings(), false);
        QCOMPARE(settings.analyticsOptIn(), false);
        QCOMPARE(settings.downloadMethod(), DownloadMethod::browser);
        QCOMPARE(settings.playMethod(), PlayMethod::vlc);
    }

    // Each row stores one badly typed or unknown value; that setting falls back to its
    // default while the rest of the store still loads.
    void hydrateGivesBadValuesTheirDefault_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("stored");

        QTest::newRow("theme name that is no mode") << "settings.theme_mode" << QJsonValue(QStringLiteral("neon"));
        // The number 2 is the position of the system mode, but stored modes are read by name, so
        // it counts as a bad value and the theme stays dark.
        QTest::newRow("theme stored as a number") << "settings.theme_mode" << QJsonValue(2);
        QTest::newRow("quality in other case") << "settings.streaming_quality" << QJsonValue(QStringLiteral("FHD"));
        QTest::newRow("font size unknown") << "settings.subtitle_font_size" << QJsonValue(QStringLiteral("huge"));
        QTest::newRow("play method unknown") << "settings.play_method" << QJsonValue(QStringLiteral("quicktime"));
        // Text is not turned into a bool: "false" is a bad value here, and the setting keeps its
        // default of true.
        QTest::newRow("bool stored as text") << "settings.wifi_only_downloads" << QJsonValue(QStringLiteral("false"));
        QTest::newRow("bool stored as number") << "settings.autoplay_next" << QJsonValue(0);
        // A fraction is refused, not cut down: the expected result is the default 0 and not 1.
        QTest::newRow("int with a fraction") << "settings.storage_cap_bytes" << QJsonValue(1.5);
        // 1e12 is a whole number and would fit in 64 bits, but this setting is an int, so the
        // result must be -1 and not a truncated number.
        QTest::newRow("int beyond int range") << "downloads.auto_delete_watched_days" << QJsonValue(1e12);
        QTest::newRow("int stored as bool") << "downloads.max_concurrent" << QJsonValue(true);
        QTest::newRow("opt-in stored as text") << "settings.analytics_opt_in" << QJsonValue(QStringLiteral("no"));
    }

    void hydrateGivesBadValuesTheirDefault()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, stored);
        MemoryKeyValueStore preferences;
        preferences.setValue(key, stored);
        // One good value sits beside the bad one. Finding it loaded at the end shows that the bad
        // value did not stop the rest of hydration.
        preferences.setString(QStringLiteral("settings.download_method"), QStringLiteral("adm"));

        SettingsService settings(device("en"));
        hydrate(settings, preferences);

        // The same list serves all rows: the setting a row spoils must fall back, and the others
        // were never stored, so every one of them is expected at its default. A row for a further
        // setting needs its own comparison here.
        QCOMPARE(settings.themeMode(), AppThemeMode::dark);
        QCOMPARE(settings.streamingQuality(), StreamQuality::hd);
        QCOMPARE(settings.subtitleFontSize(), SubtitleFontSize::normal);
        QCOMPARE(settings.playMethod(), PlayMethod::builtIn);
        QCOMPARE(settings.wifiOnlyDownloads(), true);
        QCOMPARE(settings.autoplayNext(), true);
        QCOMPARE(settings.storageCapBytes(), qint64(0));
        QCOMPARE(settings.autoDeleteWatchedDays(), -1);
        QCOMPARE(settings.maxConcurrentDownloads(), 3);
        QCOMPARE(settings.analyticsOptIn(), true);
        QCOMPARE(settings.downloadMethod(), DownloadMethod::adm);
    }

    void exploreLayoutsKeepOnlyValidEntries_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("expected"); // "tab=layout" pairs, comma separated

        // Entries are judged one at a time: "albums" has a number and "movies" an unknown layout
        // name, so both are dropped, while "tracks" and "series" remain.
        QTest::newRow("mixed object")
            << QJsonValue(QStringLiteral(R"({"tracks":"rows","albums":3,"movies":"grid","series":"cards"})"))
            << "series=cards,tracks=rows";
        // Valid JSON, but an array has no tab names to map from, so nothing is kept.
        QTest::newRow("array") << QJsonValue(QStringLiteral(R"(["rows","cards"])")) << "";
        QTest::newRow("not json") << QJsonValue(QStringLiteral("{tracks:rows")) << "";
        // The content would be valid, but the setting is expected as text, so a real JSON object
        // under the key is ignored as a whole.
        QTest::newRow("object not kept as text") << QJsonValue(QJsonObject{{QStringLiteral("tracks"), QStringLiteral("cards")}})
                                                 << "";
    }

    void exploreLayoutsKeepOnlyValidEntries()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, expected);
        MemoryKeyValueStore preferences;
        preferences.setValue(QStringLiteral("settings.explore_layouts"), stored);
        SettingsService settings(device("en"));
        hydrate(settings, preferences);

        QStringList pairs;
        for (auto it = settings.exploreLayouts().begin(); it != settings.exploreLayouts().end(); ++it)
            pairs << it.key() + u'=' + enumName(it.value());
        // Sorting makes the comparison independent of the container's own order, so the expected
        // text in each row must list its pairs alphabetically.
        pairs.sort();
        QCOMPARE(pairs.join(u','), expected);
    }

    void languageOnFirstStartFollowsTheDevice_data()
    {
        QTest::addColumn<QString>("deviceLanguage");
        QTest::addColumn<QString>("expected");
        // A device language other than English leads to "fa", and so does the bare C locale; a
        // German device does not get "de".
        QTest::newRow("German device") << "de" << "fa";
        QTest::newRow("English device") << "en" << "en";
        QTest::newRow("Persian device") << "fa" << "fa";
        QTest::newRow("C locale") << "C" << "fa";
    }

    void languageOnFirstStartFollowsTheDevice()
    {
        QFETCH(QString, deviceLanguage);
        QFETCH(QString, expected);
        MemoryKeyValueStore preferences;
        SettingsService settings([deviceLanguage] { return deviceLanguage; });
        // The store is empty, which is what makes this a first start: with no stored code to use,
        // hydrate turns to the device language.
        hydrate(settings, preferences);
        QCOMPARE(settings.languageCode(), expected);
    }

    void storedLanguageIsKeptAsItStands()
    {
        MemoryKeyValueStore preferences;
        preferences.setString(QStringLiteral("settings.language_code"), QStringLiteral("de"));
        SettingsService settings(device("en"));
        hydrate(settings, preferences);
        // A stored "de" is kept although a device set to "de" would give "fa": the mapping applies
        // to the device language and not to a stored choice.
        QCOMPARE(settings.languageCode(), QStringLiteral("de"));

        // This replaces the text under the same key with a number. It cannot be read as a language
        // code, so the next service acts as if none were stored and follows the device to "en".
        preferences.setInt(QStringLiteral("settings.language_code"), 7);
        SettingsService unreadable(device("en"));
        hydrate(unreadable, preferences);
        QCOMPARE(unreadable.languageCode(), QStringLiteral("en"));
    }

    // Ahead of hydrate, the stored language alone: announced once when it differs, and
    // hydrate then finds nothing new in it.
    void theStoredLanguageCanBeTakenAheadOfTheRest()
    {
        MemoryKeyValueStore preferences;
        preferences.setString(QStringLiteral("settings.language_code"), QStringLiteral("en"));
        preferences.setBool(QStringLiteral("settings.autoplay_next"), false);
        SettingsService settings(device("fa"));
        // The spy is attached before the first adoption, so it counts across both adoptions and
        // the hydrate that follows.
        QSignalSpy languageChanged(&settings, &SettingsService::languageChanged);
        settings.adoptStoredLanguage(preferences);
        QCOMPARE(settings.languageCode(), QStringLiteral("en"));
        QCOMPARE(languageChanged.count(), 1);
        QVERIFY(settings.autoplayNext()); // the rest waits for hydrate
        settings.adoptStoredLanguage(preferences);
        hydrate(settings, preferences);
        // Still one: the second adoption and the hydrate both found "en" already in place, so
        // neither announced it again.
        QCOMPARE(languageChanged.count(), 1);
        QVERIFY(!settings.autoplayNext());

        MemoryKeyValueStore none;
        SettingsService fresh(device("en"));
        fresh.adoptStoredLanguage(none);
        // With nothing stored, adoption falls back to the device language as hydrate does;
        // otherwise the code would still be the default "fa".
        QCOMPARE(fresh.languageCode(), QStringLiteral("en"));
    }

    void aFailingReadAffectsOnlyItsOwnKey()
    {
        FailingPreferences preferences;
        preferences.unreadableKeys = {QStringLiteral("settings.language_code"),
                                      QStringLiteral("settings.streaming_quality"),
                                      QStringLiteral("settings.explore_layouts"),
                                      QStringLiteral("settings.analytics_opt_in")};
        // Both qualities are stored as "sd", but the streaming key cannot be read. The one ends at
        // its default hd and the other at sd, which shows that the failure stays with its key.
        preferences.setString(QStringLiteral("settings.streaming_quality"), QStringLiteral("sd"));
        preferences.setString(QStringLiteral("settings.download_quality"), QStringLiteral("sd"));
        preferences.setBool(QStringLiteral("settings.analytics_opt_in"), false);

        SettingsService settings(device("en"));
        hydrate(settings, preferences);

        // An unreadable language is handled like a missing one: it follows the device to "en" and
        // does not stay at the default "fa".
        QCOMPARE(settings.languageCode(), QStringLiteral("en"));
        QCOMPARE(settings.streamingQuality(), StreamQuality::hd);
        QCOMPARE(settings.downloadQuality(), StreamQuality::sd);
        QVERIFY(settings.exploreLayouts().isEmpty());
        QCOMPARE(settings.analyticsOptIn(), true);
        // The static reader has to catch the exception on its own, since no service stands between
        // it and the store; it then gives the default true, not the stored false.
        QCOMPARE(SettingsService::readAnalyticsOptIn(preferences), true);
    }

    void hydrateRemovesTheLegacyDownloadListAndNotifiesOnce()
    {
        MemoryKeyValueStore preferences;
        preferences.setValue(QStringLiteral("downloads.records"), QJsonArray{QJsonObject{{QStringLiteral("id"), 1}}});
        SettingsService settings(device("en"));
        // Attached before hydrate, so that a notification for each loaded value would be counted.
        // Listeners are to hear once, when loading is done.
        QSignalSpy changed(&settings, &ChangeNotifier::changed);
        hydrate(settings, preferences);
        QVERIFY(!preferences.contains(QStringLiteral("downloads.records")));
        QCOMPARE(changed.count(), 1);
    }

    void aFailingMigrationDoesNotStopHydration()
    {
        FailingPreferences preferences;
        preferences.removalsFail = true;
        preferences.setString(QStringLiteral("settings.play_method"), QStringLiteral("vlc"));
        SettingsService settings(device("en"));
        // Must be set up before hydrate, as the message is logged during it. QtTest also fails the
        // test if the message never comes, so this line proves that the failing removal was tried,
        // even though no old download list is stored here.
        QTest::ignoreMessage(QtDebugMsg, "DownloadMigration.run error: read-only store\n");
        hydrate(settings, preferences);
        QCOMPARE(settings.playMethod(), PlayMethod::vlc);
    }

    void readAnalyticsOptInLeavesTheServiceAlone()
    {
        MemoryKeyValueStore preferences;
        QCOMPARE(SettingsService::readAnalyticsOptIn(preferences), true);
        preferences.setBool(QStringLiteral("settings.analytics_opt_in"), false);
        QCOMPARE(SettingsService::readAnalyticsOptIn(preferences), false);
        // The stored choice is false by now, but a service that has not been hydrated still gives
        // its default: the static reader passes nothing on to any instance.
        SettingsService settings(device("en"));
        QCOMPARE(settings.analyticsOptIn(), true);
    }

    void settersNotifyAndWriteTheirValue()
    {
        MemoryKeyValueStore preferences;
        SettingsService settings(device("en"));
        hydrate(settings, preferences);
        QSignalSpy changed(&settings, &ChangeNotifier::changed);

        // One setter call, the key it should write and the exact JSON value expected there. The
        // key also names the row when a check fails.
        struct Row {
            std::function<void()> set;
            const char *key;
            QJsonValue written;
        };
        // Each value differs from its default, so a setter that did nothing would be caught.
        // Enumerations are expected as their names, the rest as plain JSON bools and numbers.
        // Language and layouts are left out because their setters follow other rules and have
        // tests of their own.
        const std::vector<Row> rows{
            {[&] { settings.setThemeMode(AppThemeMode::system); }, "settings.theme_mode", QStringLiteral("system")},
            {[&] { settings.setStreamingQuality(StreamQuality::fhd); }, "settings.streaming_quality", QStringLiteral("fhd")},
            {[&] { settings.setDownloadQuality(StreamQuality::sd); }, "settings.download_quality", QStringLiteral("sd")},
            {[&] { settings.setWifiOnlyDownloads(false); }, "settings.wifi_only_downloads", false},
            {[&] { settings.setStorageCapBytes(5'000'000'000); }, "settings.storage_cap_bytes", qint64(5'000'000'000)},
            {[&] { settings.setDownloadAutoDeleteWatchedDays(7); }, "downloads.auto_delete_watched_days", 7},
            {[&] { settings.setDownloadOfflineGraceDays(30); }, "downloads.offline_grace_days", 30},
            {[&] { settings.setDownloadPrefetchCount(3); }, "downloads.prefetch_count", 3},
            {[&] { settings.setAutoplayNextEpisode(false); }, "settings.autoplay_next", false},
            {[&] { settings.setAutoSkipIntro(true); }, "settings.auto_skip_intro", true},
            {[&] { settings.setSubtitleFontSize(SubtitleFontSize::small); }, "settings.subtitle_font_size", QStringLiteral("small")},
            {[&] { settings.setShowContentWarnings(false); }, "settings.show_content_warnings", false},
            {[&] { settings.setAnalyticsOptIn(false); }, "settings.analytics_opt_in", false},
            {[&] { settings.setDownloadMethod(DownloadMethod::askEveryTime); }, "settings.download_method", QStringLiteral("askEveryTime")},
            {[&] { settings.setPlayMethod(PlayMethod::mxPlayer); }, "settings.play_method", QStringLiteral("mxPlayer")},
        };
        for (const Row &row : rows) {
            // Counting from here makes each row stand alone: exactly one notification per call,
            // however many came before.
            const int before = changed.count();
            row.set();
            QVERIFY2(changed.count() == before + 1, row.key);
            QVERIFY2(preferences.value(QString::fromLatin1(row.key)) == row.written, row.key);
        }

        // A second service reads the same store, so what the setters wrote is shown to be in a
        // form that hydrate accepts. Its defaults would be dark, 0, built-in and true.
        SettingsService reloaded(device("fa"));
        hydrate(reloaded, preferences);
        QCOMPARE(reloaded.themeMode(), AppThemeMode::system);
        QCOMPARE(reloaded.storageCapBytes(), qint64(5'000'000'000));
        QCOMPARE(reloaded.playMethod(), PlayMethod::mxPlayer);
        QCOMPARE(reloaded.analyticsOptIn(), false);
    }

    void settersBeforeHydrateChangeOnlyMemory()
    {
        MemoryKeyValueStore preferences;
        SettingsService settings(device("en"));
        settings.setPlayMethod(PlayMethod::vlc);
        settings.setStorageCapBytes(1024);
        // The language setter is a task, unlike the two above, so it has to be awaited; with no
        // store attached it must still run to its end.
        QCoro::waitFor(settings.setLanguage(QStringLiteral("en")));
        QCOMPARE(settings.playMethod(), PlayMethod::vlc);
        QVERIFY(preferences.keys().isEmpty());
    }

    void rootChangesOnlyWithLanguageOrTheme()
    {
        MemoryKeyValueStore preferences;
        SettingsService settings(device("fa"));
        hydrate(settings, preferences);
        QSignalSpy changed(&settings, &ChangeNotifier::changed);
        QSignalSpy rootChanged(&settings.root(), &ChangeNotifier::changed);
        QSignalSpy languageChanged(&settings, &SettingsService::languageChanged);

        // Setting the present value again still notifies the service's own listeners, but the root
        // stays quiet because neither its theme nor its language has changed.
        settings.setThemeMode(AppThemeMode::dark); // already dark
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rootChanged.count(), 0);

        settings.setStreamingQuality(StreamQuality::sd);
        settings.setPlayMethod(PlayMethod::vlc);
        QCOMPARE(rootChanged.count(), 0);

        settings.setThemeMode(AppThemeMode::light);
        QCOMPARE(rootChanged.count(), 1);
        QCOMPARE(settings.root().value().themeMode, AppThemeMode::light);
        QCOMPARE(languageChanged.count(), 0);

        // The task is kept instead of awaited at once, so that the state between the call and its
        // completion can be checked.
        auto languageChange = settings.setLanguage(QStringLiteral("en"));
        QCOMPARE(settings.languageCode(), QStringLiteral("fa")); // not before the next turn
        // A QCoro task can be moved but not copied, hence the move. Waiting runs the event loop,
        // which lets the change take place.
        QCoro::waitFor(std::move(languageChange));
        QCOMPARE(rootChanged.count(), 2);
        QCOMPARE(languageChanged.count(), 1);
        QCOMPARE(settings.root().value().languageCode, QStringLiteral("en"));
        QCOMPARE(preferences.getString(QStringLiteral("settings.language_code")), std::optional<QString>(QStringLiteral("en")));

        // Choosing the same language again leaves the root and the language signal silent, though
        // it still counts as a change of the service.
        QCoro::waitFor(settings.setLanguage(QStringLiteral("en")));
        QCOMPARE(rootChanged.count(), 2);
        QCOMPARE(languageChanged.count(), 1);
        // One for each of the six setter calls since the spy was attached: two for the theme, one
        // each for quality and play method, and two for the language, repeats included.
        QCOMPARE(changed.count(), 6);
    }

    void exploreLayoutWritesOnlyRealChoices()
    {
        MemoryKeyValueStore preferences;
        SettingsService settings(device("en"));
        hydrate(settings, preferences);
        QSignalSpy changed(&settings, &ChangeNotifier::changed);

        // The default layout depends on the tab: rows for "tracks" and "you", cards for "movies".
        QCOMPARE(settings.exploreLayoutFor(QStringLiteral("tracks")), ExploreLayout::rows);
        QCOMPARE(settings.exploreLayoutFor(QStringLiteral("you")), ExploreLayout::rows);
        QCOMPARE(settings.exploreLayoutFor(QStringLiteral("movies")), ExploreLayout::cards);

        // The tab already shows rows by default, so this is no real choice: nothing is announced
        // or written. The theme setter differs, as it notifies even when the value stays the same.
        settings.setExploreLayout(QStringLiteral("tracks"), ExploreLayout::rows);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!preferences.contains(QStringLiteral("settings.explore_layouts")));

        settings.setExploreLayout(QStringLiteral("movies"), ExploreLayout::rows);
        QCOMPARE(changed.count(), 1);
        // The text holds the chosen tab alone; the defaults of other tabs are not written out with
        // it.
        QCOMPARE(preferences.getString(QStringLiteral("settings.explore_layouts")),
                 std::optional<QString>(QStringLiteral(R"({"movies":"rows"})")));
        QCOMPARE(settings.exploreLayoutFor(QStringLiteral("movies")), ExploreLayout::rows);
    }

    void appSettingsCanBeReplacedForATest()
    {
        SettingsService mine(device("en"));
        setAppSettings(&mine);
        QCOMPARE(&appSettings(), &mine);
        // The replacement is held by address and is a local object, so it has to be taken back
        // before this method ends, or appSettings() would refer to a destroyed service.
        setAppSettings(nullptr);
        QVERIFY(&appSettings() != &mine);
    }

};

// Runs with a core application and no GUI, which is enough for the event loop that the awaited
// tasks need.
QTEST_GUILESS_MAIN(SettingsServiceTest)
#include "tst_settings_service.moc"
