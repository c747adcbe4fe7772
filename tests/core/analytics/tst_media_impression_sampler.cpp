/*
 * Tests the sampling of media impressions, from a built card to an event or silence. A card's rail
 * id is normalised first, then the pair of item and normalised rail gets one random draw, and a
 * draw below 0.1 logs the impression. Injected draws make the outcome fixed, and counting them
 * shows when a pair was already remembered.
 */
#include "FakeClock.h"
#include "RecordingAnalytics.h"
#include "core/analytics/AnalyticsService.h"
#include "core/analytics/MediaImpressionSampler.h"

#include <QTest>

using namespace zel;

class MediaImpressionSamplerTest : public QObject {
    Q_OBJECT
private slots:
    void normalizesRailIds_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("normalized");
        // An id is split at colons, and a part is kept only if it fits the allowed form.
        QTest::newRow("two words") << "home:trending" << "home:trending";
        QTest::newRow("capital in second part") << "home:Trending" << "home";
        QTest::newRow("digit in second part") << "genre:rock2" << "genre";
        // When no part survives, the id falls back to "rail".
        QTest::newRow("digits only") << "12345" << "rail";
        QTest::newRow("empty parts") << ":new_releases::" << "new_releases";
        // Just over the limit: a part of 33 characters is dropped, while one of 32 is kept.
        QTest::newRow("too long part") << "home:" + QString(33, 'a') << "home";
        QTest::newRow("32 characters") << QString(32, 'b') << QString(32, 'b');
        QTest::newRow("empty") << "" << "rail";
    }

    void normalizesRailIds()
    {
        QFETCH(QString, raw);
        QFETCH(QString, normalized);
        QCOMPARE(normalizeRailId(raw), normalized);
    }

    void eachPairHasOneTenPercentChance()
    {
        test::FakeClock clock;
        test::RecordingAnalyticsGateway gateway;
        const auto service = AnalyticsService::init(true, gateway);
        // The first two draws sit on either side of the threshold: 0.0999 is sampled and 0.1 is
        // not. The third, 0.05, serves the last card; the rest are spare, so a surplus draw shows
        // up in the count instead of running off the list.
        QList<double> draws{0.0999, 0.1, 0.05, 0.5, 0.01};
        int drawn = 0;
        MediaImpressionSampler sampler([&] { return service.get(); }, [&] { return draws.at(drawn++); });

        // "home:Trending" is remembered as "home", which is why the later "home:x9" is the same
        // pair for m1.
        sampler.onCardBuilt(QStringLiteral("movie"), QStringLiteral("m1"), 0, QStringLiteral("home:Trending"));
        sampler.onCardBuilt(QStringLiteral("movie"), QStringLiteral("m2"), 1, QStringLiteral("home:trending"));
        // Built again (scrolled back into view), same pair: no second chance, no draw.
        sampler.onCardBuilt(QStringLiteral("movie"), QStringLiteral("m1"), 0, QStringLiteral("home:x9"));
        // The same item in another rail is another pair.
        sampler.onCardBuilt(QStringLiteral("movie"), QStringLiteral("m1"), 4, QStringLiteral("continue"));
        QCOMPARE(drawn, 3);

        const auto &calls = gateway.sink->calls;
        QCOMPARE(gateway.sink->summary(), QStringList({"collection:on", "event:media_impression", "event:media_impression"}));
        // Index 0 holds collection:on, so the first impression is at index 1.
        QCOMPARE(calls.at(1).parameters,
                 AnalyticsParameters({{"rail_id", "home"}, {"position", 0}, {"content_type", "movie"}}));
        QCOMPARE(calls.at(2).parameters.value(0).second, QVariant("continue"));
    }

    void theMemoryStartsOverAfter5000Pairs()
    {
        int drawn = 0;
        // There is no service, yet pairs are still drawn for and remembered.
        MediaImpressionSampler sampler([] { return nullptr; }, [&] {
            ++drawn;
            return 0.0;
        });
        for (int i = 0; i < MediaImpressionSampler::kKeyLimit; ++i)
            sampler.onCardBuilt(QStringLiteral("song"), QString::number(i), i, QStringLiteral("rail"));
        // Item 1 was already drawn for in the loop. A further draw shows that the full memory was
        // emptied.
        sampler.onCardBuilt(QStringLiteral("song"), QStringLiteral("1"), 1, QStringLiteral("rail"));
        QCOMPARE(drawn, MediaImpressionSampler::kKeyLimit + 1);
        sampler.onCardBuilt(QStringLiteral("song"), QStringLiteral("1"), 1, QStringLiteral("rail"));
        // The pair was stored again after the restart, so repeating it costs no draw.
        QCOMPARE(drawn, MediaImpressionSampler::kKeyLimit + 1);
    }
};

QTEST_MAIN(MediaImpressionSamplerTest)
#include "tst_media_impression_sampler.moc"
