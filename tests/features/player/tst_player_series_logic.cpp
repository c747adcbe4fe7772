// The full player's series behaviour over the simulated engine and the fake clock: the
// countdown to the next episode, automatic skips of recaps and intros, scrubbing, the
// last episode and a next episode the profile may not watch.
#include "core/playback/series/SeriesNavigation.h"
#include "features/player/controllers/PlayerSeriesLogic.h"
#include "l10n/AppLocalizations.h"
#include "PlayerFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

constexpr auto episodeLength = 42min;

Episode seriesTestEpisode(const QString &id, int season, int number)
{
    return Episode(Episode::Fields{
        .id = id,
        .seasonNumber = season,
        .episodeNumber = number,
        .title = QStringLiteral("Episode ") + id,
        .duration = episodeLength,
        .source = MediaSource(QUrl(QStringLiteral("http://media.test/") + id), std::nullopt, episodeLength),
        .introStart = std::chrono::microseconds(60s),
        .introEnd = std::chrono::microseconds(90s),
        .recapEnd = std::chrono::microseconds(30s),
    });
}

// The active profile may watch every episode but e3.
QCoro::Task<ProfileGateVerdict> seriesLogicVerdictWithoutE3(MediaItem item)
{
    co_return item.id() == QLatin1String("e3") ? ProfileGateVerdict::blocked : ProfileGateVerdict::allowed;
}

// Two seasons: e1, e2 | e3. The logic is fed as the overlay feeds it: on every change
// of the player and of its position while a located episode is current.
struct SeriesFixture {
    test::PlayerFixture player;
    PlayerSeriesLogic logic{player.controller, player.env.clock};

    explicit SeriesFixture(bool autoplayNext = true, bool autoSkipIntro = false)
    {
        clearLiveSeries();
        registerLiveSeries(SeriesDetail(QStringLiteral("srs-test"),
                                        {Season(1, {seriesTestEpisode(QStringLiteral("e1"), 1, 1),
                                                    seriesTestEpisode(QStringLiteral("e2"), 1, 2)}),
                                         Season(2, {seriesTestEpisode(QStringLiteral("e3"), 2, 1)})}));
        player.env.settings.setAutoplayNextEpisode(autoplayNext);
        player.env.settings.setAutoSkipIntro(autoSkipIntro);
        const auto progress = [this] {
            const MediaItem &item = player.controller.queue().current();
            if (const std::optional<EpisodeLocation> location = locateEpisode(item.id()))
                logic.onEpisodeProgress(item, *location);
        };
        QObject::connect(&player.controller.positionListenable(), &ChangeNotifier::changed, &logic, progress);
        QObject::connect(&player.controller, &ChangeNotifier::changed, &logic, progress);
    }
    ~SeriesFixture() { clearLiveSeries(); }

    void play(const QString &episodeId)
    {
        player.play(episodeMediaItem(*locateEpisode(episodeId)));
        QCoreApplication::processEvents();
    }
    void seekTo(std::chrono::seconds at)
    {
        player.controller.seek(double(at.count()) / std::chrono::seconds(episodeLength).count());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void pause()
    {
        if (player.controller.isPlaying())
            player.controller.toggle();
        QCoreApplication::processEvents();
    }
    QString current() const { return player.controller.queue().current().id(); }
    qint64 position() const { return std::chrono::round<std::chrono::seconds>(player.controller.position()).count(); }
    // Lets the countdown's seconds pass (paused, so the episode itself does not end).
    void countDown(int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            player.env.clock.advance(1s);
        QTRY_VERIFY(!logic.autoAdvanceTo());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

}

class TestPlayerSeriesLogic : public QObject {
    Q_OBJECT
private slots:
    void fortyTwoMinuteEpisode();
    void cancelledCountdownStaysCancelled();
    void lastEpisodeHasNoCountdown();
    void dragIntoTheWindowWaitsForItsEnd();
    void skipsFollowTheSettings_data();
    void skipsFollowTheSettings();
    void playNowAdvancesAtOnce();
    void blockedNextEpisodeHaltsOnce_data();
    void blockedNextEpisodeHaltsOnce();
};

void TestPlayerSeriesLogic::fortyTwoMinuteEpisode()
{
    SeriesFixture f;
    f.play(QStringLiteral("e1"));
    f.seekTo(41min + 50s);
    QTRY_VERIFY(f.logic.autoAdvanceTo());
    QCOMPARE(f.logic.autoAdvanceTo()->episode().id(), QStringLiteral("e2"));
    QCOMPARE(f.logic.autoAdvanceSecondsLeft(), 10);
    f.pause();
    f.player.env.clock.advance(1s);
    QCOMPARE(f.logic.autoAdvanceSecondsLeft(), 9);
    f.countDown(9);
    QTRY_COMPARE(f.current(), QStringLiteral("e2"));
    QTRY_VERIFY(f.logic.hasAutoAdvanced());
    f.player.env.clock.advance(250ms); // one tick of the engine

    // From now on the recap and the intro are skipped although the setting is off.
    QTRY_COMPARE(f.position(), qint64(30));
    f.seekTo(61s);
    QTRY_COMPARE(f.position(), qint64(90));
    // And the window is 5 s: nothing at 7 s left, a 5 s countdown at 5 s left.
    f.seekTo(episodeLength - 7s);
    QVERIFY(!f.logic.autoAdvanceTo());
    f.seekTo(episodeLength - 5s);
    QTRY_VERIFY(f.logic.autoAdvanceTo());
    QCOMPARE(f.logic.autoAdvanceTo()->episode().id(), QStringLiteral("e3"));
    QCOMPARE(f.logic.autoAdvanceSecondsLeft(), 5);
}

void TestPlayerSeriesLogic::cancelledCountdownStaysCancelled()
{
    SeriesFixture f;
    f.play(QStringLiteral("e1"));
    f.seekTo(episodeLength - 8s);
    QTRY_VERIFY(f.logic.autoAdvanceTo());
    f.pause();
    f.logic.cancelAutoAdvance();
    f.seekTo(episodeLength - 6s);
    f.player.env.clock.advance(20s);
    QVERIFY(!f.logic.autoAdvanceTo());
    QCOMPARE(f.current(), QStringLiteral("e1"));
}

void TestPlayerSeriesLogic::lastEpisodeHasNoCountdown()
{
    SeriesFixture f;
    f.play(QStringLiteral("e3"));
    f.seekTo(episodeLength - 8s);
    f.player.env.clock.advance(1s);
    QCoreApplication::processEvents();
    QVERIFY(!f.logic.autoAdvanceTo());
}

void TestPlayerSeriesLogic::dragIntoTheWindowWaitsForItsEnd()
{
    SeriesFixture f;
    f.play(QStringLiteral("e1"));
    f.pause();
    f.logic.setScrubbing(true);
    f.seekTo(episodeLength - 8s);
    QCoreApplication::processEvents();
    QVERIFY(!f.logic.autoAdvanceTo());
    f.logic.setScrubbing(false);
    f.seekTo(episodeLength - 7s);
    QTRY_VERIFY(f.logic.autoAdvanceTo());
}

void TestPlayerSeriesLogic::skipsFollowTheSettings_data()
{
    QTest::addColumn<bool>("autoplayNext");
    QTest::addColumn<bool>("autoSkipIntro");
    QTest::addColumn<bool>("skipped");
    QTest::addColumn<bool>("countdown");
    QTest::newRow("no autoplay, skip intro on") << false << true << true << false;
    QTest::newRow("autoplay, skip intro off") << true << false << false << true;
}

void TestPlayerSeriesLogic::skipsFollowTheSettings()
{
    QFETCH(bool, autoplayNext);
    QFETCH(bool, autoSkipIntro);
    QFETCH(bool, skipped);
    QFETCH(bool, countdown);
    SeriesFixture f(autoplayNext, autoSkipIntro);
    f.play(QStringLiteral("e1"));
    f.pause();
    f.seekTo(65s);
    QCoreApplication::processEvents();
    QCOMPARE(f.position(), skipped ? qint64(90) : qint64(65));
    f.seekTo(episodeLength - 8s);
    QCoreApplication::processEvents();
    QCOMPARE(bool(f.logic.autoAdvanceTo()), countdown);
}

void TestPlayerSeriesLogic::playNowAdvancesAtOnce()
{
    SeriesFixture f;
    f.play(QStringLiteral("e1"));
    f.pause();
    f.seekTo(episodeLength - 9s);
    QTRY_VERIFY(f.logic.autoAdvanceTo());
    f.logic.playNowFromAutoAdvance();
    QVERIFY(!f.logic.autoAdvanceTo());
    QTRY_COMPARE(f.current(), QStringLiteral("e2"));
}

void TestPlayerSeriesLogic::blockedNextEpisodeHaltsOnce_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("the countdown runs out") << "countdown";
    QTest::newRow("Play Now") << "play now";
    QTest::newRow("the episode ends first") << "end";
}

void TestPlayerSeriesLogic::blockedNextEpisodeHaltsOnce()
{
    QFETCH(QString, ending);
    SeriesFixture f;
    f.player.env.defaults.profileVerdict = seriesLogicVerdictWithoutE3;
    QSignalSpy refusals(&f.player.controller, &PlaybackController::profileGateRefused);
    f.play(QStringLiteral("e2"));
    if (ending != QLatin1String("end"))
        f.pause();
    f.seekTo(episodeLength - 8s);
    QTRY_VERIFY(f.logic.autoAdvanceTo());
    QCOMPARE(f.logic.autoAdvanceTo()->episode().id(), QStringLiteral("e3"));
    if (ending == QLatin1String("countdown")) {
        f.countDown(10);
    } else if (ending == QLatin1String("play now")) {
        f.logic.playNowFromAutoAdvance();
    } else {
        // Playing on: the episode ends with 2 s of the countdown left.
        for (int i = 0; i < 9; ++i)
            f.player.env.clock.advance(1s);
    }
    QTRY_COMPARE(refusals.size(), 1);
    // Whatever else runs out, the refusal is told once and the countdown is over.
    for (int i = 0; i < 12; ++i)
        f.player.env.clock.advance(1s);
    QCoreApplication::processEvents();
    QCOMPARE(refusals.size(), 1);
    QCOMPARE(refusals.at(0).at(0).toString(), QString(appLocalizationsEn().profileContentBlockedToast));
    QCOMPARE(f.current(), QStringLiteral("e2"));
    QVERIFY(!f.player.controller.pendingItem());
    QVERIFY(!f.logic.autoAdvanceTo());
    QVERIFY(!f.logic.autoAdvanceSecondsLeft());
    QVERIFY(!f.logic.hasAutoAdvanced());
    // The same episode gets no second countdown.
    f.pause();
    f.seekTo(episodeLength - 6s);
    QVERIFY(!f.logic.autoAdvanceTo());

    // Nothing played, so the next episode keeps the setting's skips and the 10 s window.
    f.play(QStringLiteral("e1"));
    f.pause();
    f.seekTo(65s);
    QCOMPARE(f.position(), qint64(65));
    f.seekTo(episodeLength - 8s);
    QTRY_VERIFY(f.logic.autoAdvanceTo());
    QCOMPARE(f.logic.autoAdvanceSecondsLeft(), 10);
}

QTEST_MAIN(TestPlayerSeriesLogic)
#include "tst_player_series_logic.moc"
