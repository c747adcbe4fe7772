/*
 * Checks how streams that a device decodes badly are noticed, replaced by lighter ones and
 * remembered. A variant is reduced to a class key such as h264:8:hd, which the store keeps in the
 * preferences together with the time it was remembered. The monitor turns sampled player
 * statistics into struggling, healthy or inert reports, and the coordinator answers them by
 * reloading a lighter variant, showing a notice or remembering the class. Time passes only when a
 * test moves the fake clock, so the tests set up the clock and the scoped preferences before the
 * objects that depend on them.
 */
#include "FakeClock.h"
#include "RunTask.h"
#include "ScopedPreferences.h"
#include "core/playback/decode/DecodeCapability.h"
#include "core/playback/decode/DecodeClass.h"
#include "core/playback/decode/DecodeHealthMonitor.h"
#include "core/playback/decode/DecodeStepDownCoordinator.h"
#include "core/playback/decode/DecodeStruggleStore.h"
#include "core/playback/decode/VideoCodecLabel.h"
#include "l10n/AppLocalizations.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

// Lets the variant travel through QTest columns and QFETCH. The macro has to stand at global
// scope, before the first use of the type in a column.
Q_DECLARE_METATYPE(zel::PlaybackVariant)

using namespace zel;
using namespace std::chrono_literals;

namespace {

// The URL is the same for all results, so differences in key or playability come from the
// arguments alone. The default quality text says hd, yet a given width or height takes precedence:
// 1024 wide still yields sd.
PlaybackVariant variant(std::optional<QString> codec, std::optional<int> depth, std::optional<int> width,
                        std::optional<int> height, const QString &quality = QStringLiteral("hd"))
{
    return PlaybackVariant{.url = QUrl(QStringLiteral("https://cdn.example/v.m3u8")),
                           .quality = quality,
                           .width = width,
                           .height = height,
                           .videoCodec = codec,
                           .videoBitDepth = depth};
}

// A missing record and one that is not valid JSON both come back as an empty object, so an empty
// result does not tell which it was.
QJsonObject storedRecord(const test::ScopedStores &stores)
{
    const auto text = stores.preferences.getString(QLatin1String(DecodeStruggleStore::preferenceKey));
    return text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject();
}

// Plays the part of a record left by an earlier run, so it has to be written before the store
// under test is first used.
void storeRecord(test::ScopedStores &stores, const QByteArray &json)
{
    stores.preferences.setString(QLatin1String(DecodeStruggleStore::preferenceKey), QString::fromUtf8(json));
}

// libmpv's decode statistics as a test sets them: "decoded container dropped
// decoder-dropped", "-" for a value the player does not have.
struct FakeDecodeStats {
    // Values are matched to property names by position: "20 25 0 0" means 20 fps decoded, 25 fps
    // in the container and no drops on either counter. Clearing first makes "-" remove a value set
    // by an earlier call.
    void set(const QString &line)
    {
        const QStringList values = line.split(u' ');
        const char *names[] = {"estimated-vf-fps", "container-fps", "frame-drop-count", "decoder-frame-drop-count"};
        properties.clear();
        for (int i = 0; i < 4 && i < values.size(); ++i) {
            if (values.at(i) != u"-")
                properties.insert(names[i], values.at(i));
        }
    }
    MpvDecodeStatsSource source()
    {
        // The lambda keeps a pointer to this object and looks the value up on each read. A later
        // set() is therefore seen by a running monitor, but the object must stay in place and
        // outlive that monitor.
        return MpvDecodeStatsSource([this](const QByteArray &name) -> std::optional<QString> {
            const auto found = properties.constFind(name);
            return found == properties.constEnd() ? std::nullopt : std::optional(*found);
        });
    }
    QHash<QByteArray, QString> properties;
};

// The quality is part of the URL, which is how the bench tells the variants apart. With no width
// given, the class follows from the height: 720 lines give h264:8:hd.
PlaybackVariant streamVariant(const QString &quality, int height)
{
    return PlaybackVariant{.url = QUrl(QStringLiteral("https://cdn.example/m-%1.mp4?sig=1").arg(quality)),
                           .quality = quality,
                           .height = height,
                           .videoCodec = QStringLiteral("h264"),
                           .videoBitDepth = 8};
}

// Installs a fresh store, as a new process would have, for the life of the object.
struct ScopedStruggles {
    // The pointer is installed after the store member is built and cleared before it is destroyed,
    // so the global never points at a dead store.
    ScopedStruggles() { setDecodeStruggleStore(&store); }
    ~ScopedStruggles() { setDecodeStruggleStore(nullptr); }
    DecodeStruggleStore store;
};

}

class DecodeStrugglesTest : public QObject {
    Q_OBJECT
private slots:
    void decodeClassAndPlayability_data()
    {
        QTest::addColumn<PlaybackVariant>("variant");
        QTest::addColumn<std::optional<QString>>("key");
        QTest::addColumn<Playability>("playability");
        using Key = std::optional<QString>;
        // Keys read codec, bit depth, size class, with "u" for a part that is not known.
        QTest::newRow("4K HEVC 10-bit") << variant("hevc", 10, 3840, 2160) << Key("hevc:10:uhd")
                                        << Playability::unknown;
        QTest::newRow("H.264 by quality text") << variant("h264", {}, {}, {}, "hd") << Key("h264:u:hd")
                                               << Playability::smooth;
        // The text "4k" is not turned into a size class, unlike "hd" in the row above, so the size
        // stays "u" and smooth playback is not promised.
        QTest::newRow("H.264 of unknown size") << variant("h264", {}, {}, {}, "4k") << Key("h264:u:u")
                                               << Playability::unknown;
        QTest::newRow("H.264 8-bit 1080p") << variant("h264", 8, 1920, 1080) << Key("h264:8:fhd")
                                           << Playability::smooth;
        // With the same width as the row above, 1200 lines instead of 1080 lift the class from fhd
        // to uhd, and smooth becomes unknown.
        QTest::newRow("H.264 8-bit 1920x1200") << variant("h264", 8, 1920, 1200) << Key("h264:8:uhd")
                                               << Playability::unknown;
        QTest::newRow("H.264 10-bit") << variant("h264", 10, 1280, 720) << Key("h264:10:hd") << Playability::unknown;
        QTest::newRow("size by width") << variant("h264", 8, 1024, {}) << Key("h264:8:sd") << Playability::smooth;
        QTest::newRow("wide by width") << variant("vp9", {}, 2560, {}) << Key("vp9:u:uhd") << Playability::unknown;
        QTest::newRow("576 lines") << variant("h264", 8, {}, 576) << Key("h264:8:sd") << Playability::smooth;
        // Without a codec there is no key at all, so such a variant can never be remembered as a
        // struggler.
        QTest::newRow("no codec") << variant({}, 8, 1280, 720) << Key() << Playability::unknown;
    }
    void decodeClassAndPlayability()
    {
        // From here on the local variable hides the helper function of the same name.
        QFETCH(PlaybackVariant, variant);
        QFETCH(std::optional<QString>, key);
        QFETCH(Playability, playability);
        test::FakeClock clock;
        test::ScopedStores stores;
        ScopedStruggles struggles;
        QCOMPARE(decodeClassKeyOf(variant), key);
        QCOMPARE(deviceDecodeCapability().decodeOf(variant), playability);
        if (key) {
            // The capability reads the globally installed store, so remembering the key through
            // the bench's own store changes the next answer. Avoided wins even over a class that
            // was smooth a moment ago.
            struggles.store.remember(*key);
            QCOMPARE(deviceDecodeCapability().decodeOf(variant), Playability::avoided);
        }
    }

    void rememberedKeysExpireAfterFourteenDays()
    {
        test::FakeClock clock;
        test::ScopedStores stores;
        DecodeStruggleStore store;
        store.remember(QStringLiteral("hevc:10:uhd"));
        // The clock has not moved since remember(), so this equals the stored time.
        const QDateTime rememberedAt = clock.now();
        // The limit is exclusive: one millisecond short of 14 days the key still counts, at
        // exactly 14 days it is gone.
        clock.advance(std::chrono::days(14) - 1ms);
        QVERIFY(store.isAvoided(QStringLiteral("hevc:10:uhd")));
        clock.advance(1ms);
        QVERIFY(!store.isAvoided(QStringLiteral("hevc:10:uhd")));
        // Dropped on that read: going back in time does not bring it back.
        clock.setNow(rememberedAt.addDays(1));
        QVERIFY(!store.isAvoided(QStringLiteral("hevc:10:uhd")));
    }

    void capacityDropsTheOldestAndRememberingAgainRenews()
    {
        test::FakeClock clock;
        test::ScopedStores stores;
        DecodeStruggleStore store;
        for (int i = 0; i < DecodeStruggleStore::capacity; ++i) {
            // Zero padding makes the keys sort as text in the same order as their numbers, and the
            // minute between them gives each entry a distinct age.
            store.remember(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')));
            clock.advance(1min);
        }
        // Renewing k00 makes k01 the oldest. With a capacity of 16 the store holds k00 to k15, so
        // adding k16 pushes out k01 and the size stays at 16.
        store.remember(QStringLiteral("k00"));
        store.remember(QStringLiteral("k16"));
        QVERIFY(store.isAvoided(QStringLiteral("k00")));
        QVERIFY(!store.isAvoided(QStringLiteral("k01")));
        QVERIFY(store.isAvoided(QStringLiteral("k16")));
        QCOMPARE(storedRecord(stores).size(), DecodeStruggleStore::capacity);
        QVERIFY(!storedRecord(stores).contains(QStringLiteral("k01")));
    }

    // The stored object comes back sorted by key; the oldest remembered must still be
    // the first to go.
    void reloadedEntriesKeepTheirAgeOrder()
    {
        test::FakeClock clock;
        test::ScopedStores stores;
        {
            DecodeStruggleStore previousRun;
            // Counting down makes k16 the oldest and k01 the youngest, the reverse of the key
            // order. A store that took the sorted order of the reloaded object for age would drop
            // k01 instead.
            for (int i = DecodeStruggleStore::capacity; i > 0; --i) {
                previousRun.remember(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')));
                clock.advance(1min);
            }
        }
        // The earlier store is gone, so what this one knows can only come from the preferences.
        DecodeStruggleStore store;
        store.remember(QStringLiteral("new"));
        QVERIFY(!store.isAvoided(QStringLiteral("k16")));
        QVERIFY(store.isAvoided(QStringLiteral("k01")));
    }

    void loadKeepsGoodEntriesAndSkipsBadOnes()
    {
        test::FakeClock clock;
        test::ScopedStores stores;
        const qint64 now = clock.nowMs();
        const qint64 fifteenDaysAgo = now - qint64(15) * 24 * 3600 * 1000;
        // Only "good" survives: "text", "fraction" and "nested" are not whole-number times, and
        // "old" is a valid time but lies one day beyond the 14-day limit.
        storeRecord(stores, QStringLiteral(R"({"good": %1, "text": "x", "fraction": 1.5, "nested": {}, "old": %2})")
                                .arg(now - 1000)
                                .arg(fifteenDaysAgo)
                                .toUtf8());
        DecodeStruggleStore store;
        QVERIFY(store.isAvoided(QStringLiteral("good")));
        QVERIFY(!store.isAvoided(QStringLiteral("text")));
        QVERIFY(!store.isAvoided(QStringLiteral("old")));

        store.remember(QStringLiteral("more"));
        // The save writes back only what was loaded as valid, which cleans the bad entries out of
        // the record. QJsonObject returns its keys sorted, so the order of remembering does not
        // matter.
        QCOMPARE(storedRecord(stores).keys(), QStringList({"good", "more"}));
    }

    void unreadableRecordIsReportedAndReplacedOnTheNextSave()
    {
        test::FakeClock clock;
        test::ScopedStores stores;
        storeRecord(stores, "{not json");
        DecodeStruggleStore store;
        // Registered after the store is constructed, because the record is read on first use and
        // not in the constructor. The pattern stops at the colon since the rest is the detail of
        // the error.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^decode struggle store load failed: "));
        QVERIFY(!store.isAvoided(QStringLiteral("h264:8:fhd")));
        store.remember(QStringLiteral("h264:8:fhd"));
        QCOMPARE(storedRecord(stores).keys(), QStringList({"h264:8:fhd"}));
    }

    void forgottenKeyDoesNotComeBackFromTheStore()
    {
        test::FakeClock clock;
        test::ScopedStores stores;
        storeRecord(stores, QStringLiteral(R"({"hevc:10:uhd": %1, "vp9:u:hd": %1})").arg(clock.nowMs()).toUtf8());
        DecodeStruggleStore store;
        // Forgetting is the first call on this store, so it has to load the record before removing
        // the key. If the load came later, it would bring the key back; if nothing were loaded,
        // saving would lose the vp9 entry.
        store.forget(QStringLiteral("hevc:10:uhd"));
        QVERIFY(!store.isAvoided(QStringLiteral("hevc:10:uhd")));
        QVERIFY(store.isAvoided(QStringLiteral("vp9:u:hd")));
        QCOMPARE(storedRecord(stores).keys(), QStringList({"vp9:u:hd"}));
    }

    void codecLabels_data()
    {
        // A depth is named only when it exceeds 8 bits, the Persian text uses Persian digits, and
        // a codec without a label of its own appears in capitals.
        QTest::addColumn<PlaybackVariant>("variant");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("persian");
        QTest::newRow("h264") << variant("h264", 8, {}, {}) << "H.264" << "H.264";
        QTest::newRow("hevc 10-bit") << variant("hevc", 10, {}, {}) << "HEVC 10-bit" << "HEVC ۱۰ بیتی";
        QTest::newRow("vp9 12-bit") << variant("vp9", 12, {}, {}) << "VP9 12-bit" << "VP9 ۱۲ بیتی";
        QTest::newRow("av1") << variant("av1", {}, {}, {}) << "AV1" << "AV1";
        QTest::newRow("mpeg4") << variant("mpeg4", {}, {}, {}) << "MPEG-4" << "MPEG-4";
        QTest::newRow("other codec") << variant("prores", 10, {}, {}) << "PRORES 10-bit" << "PRORES ۱۰ بیتی";
    }
    void codecLabels()
    {
        QFETCH(PlaybackVariant, variant);
        QFETCH(QString, english);
        QFETCH(QString, persian);
        QCOMPARE(videoCodecLabel(variant, appLocalizationsEn()), english);
        QCOMPARE(videoCodecLabel(variant, appLocalizationsFa()), persian);
        // Without a codec there is no label, even though the other fields might still say
        // something about the stream.
        QCOMPARE(videoCodecLabel(PlaybackVariant{}, appLocalizationsEn()), std::nullopt);
    }

    // Each line is one sample, taken 2 s after the one before; the first of a run is
    // only its baseline.
    void decodeWindows_data()
    {
        QTest::addColumn<QStringList>("samples");
        QTest::addColumn<QString>("outcome");
        const auto times = [](const QString &line, int n) { return QStringList(n, line); };
        // Four samples make three windows after the baseline. 20 of 25 fps is 80 % and bad, while
        // 22 of 25 in the next row is 88 % and good, so the limit lies between the two.
        QTest::newRow("20 of 25 fps is bad: struggling at the third bad window") << times("20 25 0 0", 4)
                                                                                  << "struggling 4";
        QTest::newRow("22 of 25 fps is good: healthy after ten windows") << times("22 25 0 0", 11) << "healthy 11";
        // The counters are running totals, so each window counts the difference: 5 drops of 24 fps
        // times 2 s = 48 frames, about 10.4 %. The next row's 4 of 48, about 8.3 %, still passes.
        QTest::newRow("5 of 48 expected frames dropped is bad")
            << QStringList{"24 24 0 0", "24 24 5 0", "24 24 10 0", "24 24 15 0"} << "struggling 4";
        QTest::newRow("4 of 48 expected frames dropped is good")
            << QStringList{"24 24 0 0", "24 24 4 0", "24 24 8 0", "24 24 12 0"} << "";
        // Each window adds 3 and 2 drops, 5 in total, the same share as the bad row above; either
        // counter alone would pass.
        QTest::newRow("both drop counters add up") << QStringList{"24 24 0 0", "24 24 3 2", "24 24 6 4", "24 24 9 6"}
                                                   << "struggling 4";
        // After the baseline the windows are bad, bad, good, bad, bad: four bad ones, but never
        // three in a row.
        QTest::newRow("a good window restarts the count")
            << QStringList{"20 25 0 0", "20 25 0 0", "20 25 0 0", "25 25 0 0", "20 25 0 0", "20 25 0 0"} << "";
        QTest::newRow("three bad windows after a good one")
            << QStringList{"20 25 0 0", "20 25 0 0", "25 25 0 0", "20 25 0 0", "20 25 0 0", "20 25 0 0"}
            << "struggling 6";
        // With no container rate the drops still count: 25 fps over 2 s makes 50 frames, of which
        // 6 are 12 %.
        QTest::newRow("only a decoded rate and drops") << QStringList{"25 - 0 -", "25 - 6 -", "25 - 12 -", "25 - 18 -"}
                                                       << "struggling 4";
        QTest::newRow("no statistics: inert after three samples") << times("- - - -", 3) << "inert 3";
        QTest::newRow("unusable rates and counters are no statistics") << times("nan 0 x -", 3) << "inert 3";
    }
    void decodeWindows()
    {
        QFETCH(QStringList, samples);
        QFETCH(QString, outcome);
        test::FakeClock clock;
        FakeDecodeStats stats;
        QStringList events;
        int tick = 0;
        DecodeHealthMonitor monitor(stats.source(),
                                    {.shouldSample = [] { return true; },
                                     .struggling = [&](const DecodeStatsSample &) { events << QStringLiteral("struggling %1").arg(tick); },
                                     .healthy = [&] { events << QStringLiteral("healthy %1").arg(tick); },
                                     .inert = [&] { events << QStringLiteral("inert %1").arg(tick); }});
        monitor.start();
        for (const QString &line : samples) {
            // The statistics and the tick have to be set before the clock moves, because the
            // sample is taken while it advances. Starting takes no sample of its own; the first
            // one comes a full interval later.
            stats.set(line);
            ++tick;
            clock.advance(DecodeHealthMonitor::startupInterval);
        }
        QCOMPARE(events.join(u','), outcome);
        // A report that ends the run leaves no timer behind.
        QCOMPARE(monitor.isRunning(), !outcome.startsWith(u's') && !outcome.startsWith(u'i'));
    }

    // Paused or buffering: the run parks without sampling and goes on from a new
    // baseline when woken; after 30 s of played time it samples every 15 s.
    void parksWhileNotPlayingAndSlowsDownAfterThirtySeconds()
    {
        test::FakeClock clock;
        FakeDecodeStats stats;
        stats.set(QStringLiteral("20 25 0 0"));
        bool playing = true;
        int struggles = 0;
        DecodeHealthMonitor monitor(stats.source(), {.shouldSample = [&] { return playing; },
                                                     .struggling = [&](const DecodeStatsSample &) { ++struggles; },
                                                     .healthy = [] {},
                                                     .inert = {}});
        monitor.start();
        clock.advance(3 * DecodeHealthMonitor::startupInterval); // baseline and two bad windows
        playing = false;
        // The monitor notices the pause only when its next timer fires; it then parks instead of
        // sampling.
        clock.advance(DecodeHealthMonitor::startupInterval);
        QVERIFY(monitor.isParked());
        // A parked run holds no timer, so playing again is not enough: wake() has to be called.
        QCOMPARE(clock.activeTimers(), 0);
        playing = true;
        monitor.wake();
        // These three samples are a new baseline and two bad windows. Had the two from before the
        // pause still counted, the first new window would already have reported struggling.
        clock.advance(3 * DecodeHealthMonitor::startupInterval); // the window started again
        QCOMPARE(struggles, 0);
        clock.advance(DecodeHealthMonitor::startupInterval);
        QCOMPARE(struggles, 1);

        stats.set(QStringLiteral("25 25 0 0"));
        // The struggling report ended the previous run, so a new one has to be started.
        monitor.start();
        clock.advance(DecodeHealthMonitor::startupPlayedTime); // 15 samples, 2 s apart
        // The next sample is no longer due within 2 s, but one timer is due within 15 s, which
        // shows the slower pace rather than a stopped run.
        QCOMPARE(clock.activeTimersDueWithin(DecodeHealthMonitor::startupInterval), 0);
        QCOMPARE(clock.activeTimersDueWithin(DecodeHealthMonitor::steadyInterval), 1);
    }

    // A struggling stream steps down to the next lighter variant with a notice for 10 s;
    // when the lighter one then plays healthily, the heavy class is remembered.
    void stepDownIsConfirmedByHealthyPlayback()
    {
        StepDownBench bench;
        QSignalSpy changes(&bench.coordinator, &ChangeNotifier::changed);
        bench.coordinator.sync();
        QVERIFY(bench.coordinator.isMonitoring());
        bench.sample(QStringLiteral("20 25 0 0"), 4);
        // From hd the step goes to the next lighter variant, sd; the heavier fhd in the manifest
        // is left alone.
        QCOMPARE(bench.reloads, QStringList{"sd"});
        const auto notice = bench.coordinator.stepDownNotice();
        QVERIFY(notice);
        QCOMPARE(notice->from.quality, QStringLiteral("hd"));
        QCOMPARE(notice->to.quality, QStringLiteral("sd"));
        QCOMPARE(notice->decodeClassKey, std::optional<QString>("h264:8:hd"));
        QVERIFY(!changes.isEmpty());

        bench.coordinator.sync(); // the controller tells it of the new stream
        bench.sample(QStringLiteral("25 25 0 0"), 4);
        QVERIFY(bench.coordinator.stepDownNotice()); // 8 s
        bench.sample(QStringLiteral("25 25 0 0"), 1);
        QVERIFY(!bench.coordinator.stepDownNotice()); // 10 s
        // Five samples hold only four good windows, which is not enough to blame the heavy class
        // yet. The notice has already gone, so its end and the confirmation are independent.
        QVERIFY(!bench.struggles.store.isAvoided(QStringLiteral("h264:8:hd")));
        // With the five before, this makes eleven samples: the baseline and ten good windows.
        bench.sample(QStringLiteral("25 25 0 0"), 6); // the tenth good window
        QVERIFY(bench.struggles.store.isAvoided(QStringLiteral("h264:8:hd")));
    }

    // Undo goes back, forgets the class and opts the item out: its next struggle only
    // offers the lighter variant, which the user may then take.
    void undoOptsTheItemOutOfAutomaticStepDown()
    {
        StepDownBench bench;
        // Remembered beforehand so that the check after the undo has something to prove: a
        // step-down alone would not have stored the class yet.
        bench.struggles.store.remember(QStringLiteral("h264:8:hd"));
        bench.manifest = PlaybackManifest({streamVariant("sd", 480), streamVariant("hd", 720)}, {}, {}, false,
                                          std::nullopt, std::nullopt);
        bench.coordinator.sync();
        bench.sample(QStringLiteral("20 25 0 0"), 4);
        QVERIFY(bench.coordinator.stepDownNotice());
        bench.coordinator.sync(); // the lighter stream plays
        test::runTask(bench.coordinator.undoStepDown());
        QCOMPARE(bench.reloads, (QStringList{"sd", "hd"}));
        QVERIFY(!bench.coordinator.stepDownNotice());
        QVERIFY(!bench.struggles.store.isAvoided(QStringLiteral("h264:8:hd")));

        bench.coordinator.sync();
        bench.sample(QStringLiteral("20 25 0 0"), 4);
        // The struggle is detected again but triggers no third reload; it only leads to an offer.
        QCOMPARE(bench.reloads.size(), 2);
        const auto offer = bench.coordinator.struggleNotice();
        QVERIFY(offer && offer->lighter);
        QCOMPARE(offer->lighter->quality, QStringLiteral("sd"));
        bench.itemId = QStringLiteral("m2"); // the notice belongs to its item only
        QVERIFY(!bench.coordinator.struggleNotice());
        bench.itemId = QStringLiteral("m1");

        // The bench notes the requested quality before it throws, so the attempt shows up in the
        // list although the stream stays on hd.
        bench.failReloads = true;
        test::runTask(bench.coordinator.tryLowerQuality());
        QCOMPARE(bench.reloads.last(), QStringLiteral("sd"));
        const auto after = bench.coordinator.struggleNotice();
        QVERIFY(after && !after->lighter); // the failed switch leaves only the other player
    }

    // A manual quality choice opts the item out and clears the notices.
    void manualQualityChangeSuppressesStepDown()
    {
        StepDownBench bench;
        bench.coordinator.sync();
        bench.coordinator.onManualQualityChange();
        // The opt-out does not stop the monitoring: the struggle is still found, but it ends in a
        // notice instead of a reload.
        bench.sample(QStringLiteral("20 25 0 0"), 4);
        QVERIFY(bench.reloads.isEmpty());
        QVERIFY(bench.coordinator.struggleNotice());
        bench.coordinator.onManualQualityChange();
        QVERIFY(!bench.coordinator.struggleNotice());
    }

    // Three runs without statistics for the same stream: sync no longer starts one.
    void inertStreamIsNotMonitoredAgain()
    {
        StepDownBench bench;
        // Each run ends by itself after three samples without statistics. The coordinator keeps
        // count across runs, so the fourth sync declines to start.
        for (int run = 0; run < 3; ++run) {
            bench.coordinator.sync();
            QVERIFY(bench.coordinator.isMonitoring());
            bench.sample(QStringLiteral("- - - -"), 3);
            QVERIFY(!bench.coordinator.isMonitoring());
        }
        bench.coordinator.sync();
        QVERIFY(!bench.coordinator.isMonitoring());
        bench.playing = streamVariant("sd", 480); // another stream starts afresh
        bench.coordinator.sync();
        QVERIFY(bench.coordinator.isMonitoring());
    }

private:
    // The item, manifest and player the coordinator works on; reloads switch the item's
    // stream at once.
    struct StepDownBench {
        // The hooks capture this bench and read its members at each call, so tests can swap the
        // manifest, item or stream at any time. For the same reason a bench must not be copied or
        // moved.
        StepDownBench()
            : manifest({streamVariant("sd", 480), streamVariant("hd", 720), streamVariant("fhd", 1080)}, {}, {}, false,
                       std::nullopt, std::nullopt),
              coordinator(
                  DecodeStepDownCoordinator::Hooks{
                      .currentItem = [this] { return item(); },
                      .isVideo = [] { return true; },
                      .currentManifest = [this] { return std::optional(manifest); },
                      .currentVariant =
                          [this]() -> std::optional<PlaybackVariant> {
                              // The playing stream is matched by URL and the manifest's own entry
                              // is returned; a stream that the manifest does not list yields no
                              // variant.
                              for (const PlaybackVariant &v : manifest.variants())
                                  if (v.url == playing.url)
                                      return v;
                              return std::nullopt;
                          },
                      .reload = [this](PlaybackVariant to) { return reload(std::move(to)); },
                      .shouldSample = [] { return true; },
                  },
                  stats.source())
        {
        }
        MediaItem item() const
        {
            return MediaItem(MediaItem::Fields{.id = itemId, .title = "Movie", .kind = MediaKind::movie,
                                               .source = MediaSource(std::nullopt, playing.url, 90s)});
        }
        // Taken by value so that the variant lives in the coroutine itself. An exception thrown in
        // the body is kept in the task and reaches the code that awaits it.
        QCoro::Task<void> reload(PlaybackVariant to)
        {
            reloads << to.quality;
            if (failReloads)
                throw std::runtime_error("no stream");
            playing = to;
            co_return;
        }
        // Samples the same statistics `ticks` times, 2 s apart.
        void sample(const QString &line, int ticks)
        {
            // The same totals are read at each tick, so the drop counters never grow and the frame
            // rates alone decide whether a window is good.
            stats.set(line);
            for (int i = 0; i < ticks; ++i)
                clock.advance(DecodeHealthMonitor::startupInterval);
        }

        // The order of these members matters: the clock, preferences, store and statistics are
        // built before the coordinator that uses them. Declared last, the coordinator is also
        // destroyed first, while everything its hooks refer to still exists.
        test::FakeClock clock;
        test::ScopedStores stores;
        ScopedStruggles struggles;
        FakeDecodeStats stats;
        PlaybackManifest manifest;
        PlaybackVariant playing = streamVariant("hd", 720);
        QString itemId = QStringLiteral("m1");
        QStringList reloads;
        bool failReloads = false;
        DecodeStepDownCoordinator coordinator;
    };
};

QTEST_GUILESS_MAIN(DecodeStrugglesTest)
#include "tst_decode_struggles.moc"
