/*
 * Tests the process-wide playback defaults: what they answer before anything is wired, and how
 * each wire call changes them. Each test first puts a ScopedDefaults on its stack, because the
 * wire functions and playbackDefaults() take no object and work on the installed instance. The
 * tests then read the result back through playbackDefaults(), either by calling a hook or by
 * checking the type of engine it creates.
 */
#include "ScopedCatalogueMode.h"
#include "CatalogueFixtures.h"
#include "core/playback/PlaybackDefaults.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/playback/engine/SimulatedEngine.h"
#include "l10n/AppLocalizations.h"

#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Fresh defaults as the process starts with, installed for the life of the object.
struct ScopedDefaults {
    // The member is already constructed when this body runs, so the installed pointer refers to a
    // complete object.
    ScopedDefaults() { setPlaybackDefaults(&defaults); }
    // Uninstalls before the member is destroyed, so the global pointer never outlives its target.
    ~ScopedDefaults() { setPlaybackDefaults(nullptr); }
    PlaybackDefaults defaults;
};

}

class PlaybackDefaultsTest : public QObject {
    Q_OBJECT
private slots:
    void unwiredDefaultsAreHarmless()
    {
        ScopedDefaults scoped;
        const PlaybackDefaults &defaults = playbackDefaults();
        QVERIFY(dynamic_cast<SimulatedEngine *>(defaults.defaultEngine().get()));
        QVERIFY(!defaults.premiumCheck());
        QVERIFY(!defaults.maturityCheck(test::fullItem("m1")));
        // The checks above can be called unwired and answer false, whereas the loggers are tested
        // only for being empty.
        QVERIFY(!defaults.playStartLogger);
        QVERIFY(!defaults.startedLogger);
        QVERIFY(!defaults.localizations().isPersian());

        // The built-in sample catalogue, in sample mode.
        const test::ScopedSampleCatalogue sampleMode;
        const auto items = defaults.catalogItems();
        QVERIFY(!items.isEmpty());
        const auto byId = defaults.catalogById();
        for (const MediaItem &item : items)
            QVERIFY(byId.contains(item.id()));
    }

    void realEngineOnceChosen()
    {
        ScopedDefaults scoped;
        useRealPlaybackEngine();
        QVERIFY(playbackDefaults().usesRealEngine());
        QVERIFY(dynamic_cast<MpvEngine *>(playbackDefaults().defaultEngine().get()));
    }

    void wiringReplacesEachHook()
    {
        ScopedDefaults scoped;
        const MediaItem song = test::minimalItem("s1");
        wirePremiumCheck([] { return true; });
        wireMaturityCheck([](const MediaItem &item) { return item.id() == u"s1"; });
        wireCatalogResolver([song] { return QList<MediaItem>{song}; },
                            [song] { return QHash<QString, MediaItem>{{song.id(), song}}; });
        // The logger captures this list by reference, so it may be called only while the list is
        // in scope.
        QStringList started;
        wirePlaybackStartLogger([&](const MediaItem &item) { started.append(item.id()); });
        QStringList samples;
        wirePlaybackStartedLogger([&](const PlaybackStartSample &sample) { samples.append(sample.toString()); });

        const PlaybackDefaults &defaults = playbackDefaults();
        QVERIFY(defaults.premiumCheck());
        QVERIFY(defaults.maturityCheck(song));
        QVERIFY(!defaults.maturityCheck(test::minimalItem("s2")));
        QCOMPARE(defaults.catalogItems().size(), 1);
        QVERIFY(defaults.catalogById().contains(QStringLiteral("s1")));
        defaults.playStartLogger(song);
        QCOMPARE(started, QStringList{"s1"});
        // The sample text cuts to whole milliseconds: 1234567 us prints as 1234 ms, where rounding
        // would give 1235.
        defaults.startedLogger(PlaybackStartSample{song, 1234567us, true});
        QCOMPARE(samples, QStringList{"PlaybackStartSample(s1, 1234 ms, cold: true)"});
    }

    // The texts are asked for at every message, so a language change applies to the next.
    void localisationsAreConsultedAtEachCall()
    {
        ScopedDefaults scoped;
        QString language = QStringLiteral("en");
        // The explicit return type matters: without it the lambda would return a copy instead of a
        // reference.
        wirePlaybackLocalizations([&]() -> const AppLocalizations & { return appLocalizationsFor(language); });
        // Goes through playbackDefaults() on every call, so the second comparison sees the new
        // language without wiring again.
        const auto stalled = [] { return QString(playbackDefaults().localizations().playbackErrorStalled); };
        QCOMPARE(stalled(), QStringLiteral("Playback stalled — nothing is playing."));
        language = QStringLiteral("fa");
        QCOMPARE(stalled(), QStringLiteral("پخش متوقف شد — چیزی در حال پخش نیست."));
    }
};

QTEST_GUILESS_MAIN(PlaybackDefaultsTest)
#include "tst_playback_defaults.moc"
