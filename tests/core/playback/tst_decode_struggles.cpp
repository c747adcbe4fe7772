#include "FakeClock.h"
#include "ScopedPreferences.h"
#include "core/playback/decode/DecodeCapability.h"
#include "core/playback/decode/DecodeClass.h"
#include "core/playback/decode/DecodeStruggleStore.h"
#include "core/playback/decode/VideoCodecLabel.h"
#include "l10n/AppLocalizations.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

Q_DECLARE_METATYPE(zel::PlaybackVariant)

using namespace zel;
using namespace std::chrono_literals;

namespace {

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

QJsonObject storedRecord(const test::ScopedStores &stores)
{
    const auto text = stores.preferences.getString(QLatin1String(DecodeStruggleStore::preferenceKey));
    return text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject();
}

void storeRecord(test::ScopedStores &stores, const QByteArray &json)
{
    stores.preferences.setString(QLatin1String(DecodeStruggleStore::preferenceKey), QString::fromUtf8(json));
}

// Installs a fresh store, as a new process would have, for the life of the object.
struct ScopedStruggles {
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
        QTest::newRow("4K HEVC 10-bit") << variant("hevc", 10, 3840, 2160) << Key("hevc:10:uhd")
                                        << Playability::unknown;
        QTest::newRow("H.264 by quality text") << variant("h264", {}, {}, {}, "hd") << Key("h264:u:hd")
                                               << Playability::smooth;
        QTest::newRow("H.264 of unknown size") << variant("h264", {}, {}, {}, "4k") << Key("h264:u:u")
                                               << Playability::unknown;
        QTest::newRow("H.264 8-bit 1080p") << variant("h264", 8, 1920, 1080) << Key("h264:8:fhd")
                                           << Playability::smooth;
        QTest::newRow("H.264 8-bit 1920x1200") << variant("h264", 8, 1920, 1200) << Key("h264:8:uhd")
                                               << Playability::unknown;
        QTest::newRow("H.264 10-bit") << variant("h264", 10, 1280, 720) << Key("h264:10:hd") << Playability::unknown;
        QTest::newRow("size by width") << variant("h264", 8, 1024, {}) << Key("h264:8:sd") << Playability::smooth;
        QTest::newRow("wide by width") << variant("vp9", {}, 2560, {}) << Key("vp9:u:uhd") << Playability::unknown;
        QTest::newRow("576 lines") << variant("h264", 8, {}, 576) << Key("h264:8:sd") << Playability::smooth;
        QTest::newRow("no codec") << variant({}, 8, 1280, 720) << Key() << Playability::unknown;
    }
    void decodeClassAndPlayability()
    {
        QFETCH(PlaybackVariant, variant);
        QFETCH(std::optional<QString>, key);
        QFETCH(Playability, playability);
        test::FakeClock clock;
        test::ScopedStores stores;
        ScopedStruggles struggles;
        QCOMPARE(decodeClassKeyOf(variant), key);
        QCOMPARE(deviceDecodeCapability().decodeOf(variant), playability);
        if (key) {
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
        const QDateTime rememberedAt = clock.now();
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
            store.remember(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')));
            clock.advance(1min);
        }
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
            for (int i = DecodeStruggleStore::capacity; i > 0; --i) {
                previousRun.remember(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')));
                clock.advance(1min);
            }
        }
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
        storeRecord(stores, QStringLiteral(R"({"good": %1, "text": "x", "fraction": 1.5, "nested": {}, "old": %2})")
                                .arg(now - 1000)
                                .arg(fifteenDaysAgo)
                                .toUtf8());
        DecodeStruggleStore store;
        QVERIFY(store.isAvoided(QStringLiteral("good")));
        QVERIFY(!store.isAvoided(QStringLiteral("text")));
        QVERIFY(!store.isAvoided(QStringLiteral("old")));

        store.remember(QStringLiteral("more"));
        QCOMPARE(storedRecord(stores).keys(), QStringList({"good", "more"}));
    }

    void unreadableRecordIsReportedAndReplacedOnTheNextSave()
    {
        test::FakeClock clock;
        test::ScopedStores stores;
        storeRecord(stores, "{not json");
        DecodeStruggleStore store;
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
        store.forget(QStringLiteral("hevc:10:uhd"));
        QVERIFY(!store.isAvoided(QStringLiteral("hevc:10:uhd")));
        QVERIFY(store.isAvoided(QStringLiteral("vp9:u:hd")));
        QCOMPARE(storedRecord(stores).keys(), QStringList({"vp9:u:hd"}));
    }

    void codecLabels_data()
    {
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
        QCOMPARE(videoCodecLabel(PlaybackVariant{}, appLocalizationsEn()), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(DecodeStrugglesTest)
#include "tst_decode_struggles.moc"
