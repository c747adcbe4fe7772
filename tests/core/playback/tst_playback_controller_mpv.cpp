// test-needs: mpv
// test-runs: long, about 90 s
// The playback controller over real libmpv (null audio and video outputs) on generated
// media served by the loopback server, with its timers on the fake clock: stepping and
// completion, pausing while loading, restore after a restart, a stream cut halfway, the
// sleep timer, the decode health of a real video, and quality changes and re-signed
// streams of manifests served by a loopback stand-in of the playback service.
#include "HeadlessMpv.h"
#include "LoopbackApi.h"
#include "LoopbackServer.h"
#include "MediaFixtures.h"
#include "PlaybackEnvironment.h"
#include "RunTask.h"
#include "TaskProbe.h"
#include "core/playback/ExpiryWatchdog.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackErrorCoordinator.h"
#include "core/playback/decode/DecodeHealthMonitor.h"
#include "core/playback/decode/DecodeStepDownCoordinator.h"
#include "core/playback/engine/MpvEngine.h"
#include "core/playback/queue/QueuePersistenceCoordinator.h"
#include "core/playback/queue/QueueStore.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "core/settings/SettingsService.h"
#include "core/storage/JsonFileKeyValueStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using Duration = PlaybackController::Duration;

namespace {

constexpr Duration mediaLength = 8s; // of MediaFixtures::pcmAudioFile
constexpr int waitMs = 30'000;       // only ends a hang: the machine may be busy

// The start of the byte range a request asks for; 0 without a range.
qint64 rangeStart(const test::RecordedRequest &request)
{
    static const QRegularExpression start(QStringLiteral(R"(^bytes=(\d+)-)"));
    const auto match = start.match(QString::fromLatin1(request.header("Range").trimmed()));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

}

class PlaybackControllerMpvTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(!m_media.pcmAudioFile().isEmpty());
        QFile file(m_media.pcmAudioFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_content = file.readAll();
    }

    void init()
    {
        m_env = std::make_unique<test::PlaybackEnvironment>();
        m_server = std::make_unique<test::LoopbackServer>();
        for (const char *path : {"/a.wav", "/b.wav", "/c.wav"})
            m_server->serveFile(path, m_media.pcmAudioFile());
        // Items carry no duration: it must come from the player.
        m_env->catalogue = {itemAt("a"), itemAt("b"), itemAt("c")};
    }
    void cleanup()
    {
        m_controller.reset();
        m_preferences.reset();
        m_server.reset();
        m_env.reset();
    }

    // Next, previous, repeat one and repeat all on a list of three; the end of an item
    // advances exactly once, and the end of an item already skipped moves nothing.
    void stepsThroughAListOfThree()
    {
        makeController();
        m_controller->setSpeed(8);
        QSignalSpy completions(m_controller.get(), &PlaybackController::itemCompleted);
        playList();
        QVERIFY(playsPast("a", 200ms));

        m_controller->next();
        QVERIFY(playsPast("b", 200ms));
        m_controller->previous();
        QVERIFY(playsPast("a", 200ms));

        m_controller->setRepeatMode(RepeatMode::one);
        QTRY_COMPARE_WITH_TIMEOUT(completions.size(), 1, waitMs);
        QCOMPARE(current(), QStringLiteral("a"));
        QVERIFY(playsPast("a", 200ms)); // replayed from its start
        QVERIFY(m_mpv->positionListenable().value() < mediaLength - 2s);

        m_controller->setRepeatMode(RepeatMode::off);
        QTRY_COMPARE_WITH_TIMEOUT(completions.size(), 2, waitMs);
        QCOMPARE(completions.at(1).constFirst().toString(), QStringLiteral("a"));
        QCOMPARE(current(), QStringLiteral("b"));
        QVERIFY(playsPast("b", 3s)); // well into b: still b, one step only
        QCOMPARE(completions.size(), 2);

        // b ends while the skip to c loads: c plays on (a step from the last item would
        // stop it).
        m_controller->seek(0.999);
        m_controller->next();
        QVERIFY(playsPast("c", 3s));

        m_controller->setRepeatMode(RepeatMode::all);
        QVERIFY(playsPast("a", 200ms)); // after c comes a again

        // The end of the list without repeat: the last item stays, stopped.
        m_controller->setRepeatMode(RepeatMode::off);
        m_controller->next();
        m_controller->next();
        QVERIFY(playsPast("c", 200ms));
        QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isPlaying(), waitMs);
        QCOMPARE(current(), QStringLiteral("c"));
        QCOMPARE(m_controller->intent(), PlaybackIntent::stopped);
        QTRY_COMPARE_WITH_TIMEOUT(m_mpv->readProperty("pause"), QStringLiteral("yes"), waitMs);
    }

    // The first item is loaded paused; a pause while an item is still opening holds.
    void staysSilentUntilAskedAndPausedWhenPausedWhileLoading()
    {
        makeController();
        QTRY_VERIFY_WITH_TIMEOUT(lengthKnown(), waitMs);
        QCOMPARE(m_mpv->readProperty("pause"), QStringLiteral("yes"));
        QVERIFY(!m_controller->isPlaying());
        QVERIFY(m_mpv->positionListenable().value() < 100ms);

        m_server->serveFile("/slow.wav", m_media.pcmAudioFile(), 400);
        test::TaskProbe<void> started(m_controller->play(itemAt("slow")));
        m_controller->toggle();
        QTRY_VERIFY_WITH_TIMEOUT(started.finished(), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(playingPath().endsWith(u"/slow.wav"), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(lengthKnown(), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_mpv->bufferingListenable().value(), waitMs);
        QCOMPARE(m_mpv->readProperty("pause"), QStringLiteral("yes"));
        QVERIFY(!m_controller->isPlaying());
        QCOMPARE(m_controller->intent(), PlaybackIntent::userPaused);
        QCOMPARE(m_controller->errorMessage(), std::nullopt);
        QVERIFY(m_mpv->positionListenable().value() < 100ms);

        m_controller->toggle();
        QVERIFY(playsPast("slow", 200ms));
    }

    // A second controller on the same preferences file picks the queue up within 7 days.
    void restoresAfterARestart_data()
    {
        QTest::addColumn<qint64>("ageMinutes");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expectedItem");
        QTest::addColumn<double>("expectedSeconds"); // where the engine lands, paused or playing
        constexpr qint64 day = 24 * 60;
        QTest::newRow("toggle after six days") << 6 * day << "toggle" << "b" << 5.0;
        QTest::newRow("half seek after six days") << 6 * day << "seek" << "b" << 4.0;
        QTest::newRow("toggle after seven days and a minute") << 7 * day + 1 << "toggle" << "a" << 0.0;
    }
    void restoresAfterARestart()
    {
        QFETCH(qint64, ageMinutes);
        QFETCH(QString, action);
        QFETCH(QString, expectedItem);
        QFETCH(double, expectedSeconds);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        {
            JsonFileKeyValueStore preferences(path);
            makeController();
            m_controller->restoreQueue(QueueStore(preferences), QStringLiteral("p1"));
            auto forget = qScopeGuard([this] { m_controller.reset(); }); // it holds the store
            playList();
            m_controller->next();
            QVERIFY(playsPast("b", 200ms));
            m_controller->seek(5.0 / 8.0);
            QTRY_VERIFY_WITH_TIMEOUT(m_mpv->positionListenable().value() >= 5s, waitMs);
            m_controller->toggle();
            m_env->clock.advance(QueuePersistenceCoordinator::debounce);
            QVERIFY(preferences.flush());
        }
        m_env->clock.setNow(m_env->clock.now().addSecs(ageMinutes * 60));

        m_preferences = std::make_unique<JsonFileKeyValueStore>(path);
        makeController();
        m_controller->restoreQueue(QueueStore(*m_preferences), QStringLiteral("p1"));
        QCOMPARE(current(), expectedItem);
        // The user acts once start-up has settled, after the first item has loaded.
        QTRY_VERIFY_WITH_TIMEOUT(lengthKnown(), waitMs);
        if (action == u"seek")
            m_controller->seek(0.5);
        else
            m_controller->toggle();
        QTRY_VERIFY_WITH_TIMEOUT(playingPath().endsWith(QStringLiteral("/%1.wav").arg(expectedItem)), waitMs);
        // The player's own position, not the load target the engine shows meanwhile. A
        // seek leaves it paused where it landed; a toggle plays on from there.
        if (action == u"seek") {
            QTRY_VERIFY_WITH_TIMEOUT(std::abs(playerSeconds() - expectedSeconds) < 0.1, waitMs);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(playerSeconds() >= expectedSeconds - 0.05, waitMs);
            QVERIFY2(playerSeconds() < expectedSeconds + 0.75, qPrintable(QString::number(playerSeconds())));
        }
        QCOMPARE(m_controller->isPlaying(), action == u"toggle");
        QCOMPARE(m_controller->errorMessage(), std::nullopt);
    }

    // The server drops every answer at half of the file. That is no completion: the item
    // is reloaded where it stopped, once per failure, three times, then the error is held.
    void bodyCutHalfwayIsRetriedThenHeld()
    {
        const qint64 cut = m_content.size() / 2;
        m_server->route("/cut.wav", [this, cut](const test::RecordedRequest &request) {
            test::ScriptedResponse response = test::staticFileResponse(request, m_content);
            const qint64 first = rangeStart(request);
            response.declaredLength = response.body.size();
            response.body = response.body.left(std::max<qint64>(0, cut - first));
            response.closeAfterBody = true;
            return response;
        });
        makeController();
        m_controller->setSpeed(4);
        QSignalSpy completions(m_controller.get(), &PlaybackController::itemCompleted);
        QSignalSpy ends(m_mpv, &PlaybackEngine::completedStream);
        QSignalSpy errors(m_mpv, &PlaybackEngine::errorStream);
        const auto failures = [&] { return ends.size() + errors.size(); };

        test::runTask(m_controller->play(itemAt("cut")));
        QTRY_COMPARE_WITH_TIMEOUT(failures(), 1, waitMs);
        const int firstLoad = loadCount();
        QVERIFY(m_controller->isPlaying());
        QCOMPARE(m_controller->errorMessage(), std::nullopt);
        for (int retry = 1; retry <= PlaybackErrorCoordinator::maxRetries; ++retry) {
            const qsizetype requestsBefore = m_server->requests().size();
            m_env->clock.advance(PlaybackErrorCoordinator::retryDelay);
            QTRY_COMPARE_WITH_TIMEOUT(loadCount(), firstLoad + retry, waitMs);
            QTRY_COMPARE_WITH_TIMEOUT(failures(), retry + 1, waitMs);
            QCOMPARE(loadCount(), firstLoad + retry); // one reload per failure
            // The reload resumes at the cut, so the player asks for the bytes from there.
            QStringList starts;
            bool nearTheCut = false;
            for (qsizetype i = requestsBefore; i < m_server->requests().size(); ++i) {
                const qint64 start = rangeStart(m_server->requests().at(i));
                starts << QString::number(start);
                nearTheCut = nearTheCut || (start > cut * 9 / 10 && start < cut * 11 / 10);
            }
            QVERIFY2(nearTheCut, qPrintable(starts.join(u' ') + QStringLiteral(" cut at %1").arg(cut)));
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->errorMessage().has_value(), waitMs);
        QCOMPARE(m_controller->errorOccurrence(), 1);
        QVERIFY(!m_controller->isPlaying());
        QCOMPARE(completions.size(), 0);
        QCOMPARE(current(), QStringLiteral("cut"));
        QTRY_COMPARE_WITH_TIMEOUT(m_mpv->readProperty("pause"), QStringLiteral("yes"), waitMs);
        m_env->clock.advance(30s);
        QCOMPARE(loadCount(), firstLoad + PlaybackErrorCoordinator::maxRetries);
    }

    // 30 minutes, then 15: one pause, 15 minutes after the second choice; an expiry
    // while paused starts nothing.
    void sleepTimerPausesOnce()
    {
        makeController();
        m_controller->setRepeatMode(RepeatMode::one); // plays on for as long as it takes
        test::runTask(m_controller->play(m_env->catalogue.constFirst()));
        QVERIFY(playsPast("a", 100ms));
        m_controller->setSleepTimer(30min);
        QVERIFY(advanceWhilePlaying(1min));
        m_controller->setSleepTimer(15min);
        QVERIFY(advanceWhilePlaying(15min - 10s));
        QVERIFY(m_controller->isPlaying());
        QCOMPARE(m_mpv->readProperty("pause"), QStringLiteral("no"));
        QVERIFY(advanceWhilePlaying(10s));
        QVERIFY(!m_controller->isPlaying());
        QCOMPARE(m_controller->intent(), PlaybackIntent::userPaused);
        QVERIFY(!m_controller->sleepTimerActive());
        QTRY_COMPARE_WITH_TIMEOUT(m_mpv->readProperty("pause"), QStringLiteral("yes"), waitMs);

        // Past the first choice's end: nothing more happens.
        const double pausedAt = playerSeconds();
        m_env->clock.advance(20min);
        m_controller->setSleepTimer(15min);
        m_env->clock.advance(15min);
        QVERIFY(!m_controller->isPlaying());
        QCOMPARE(m_controller->intent(), PlaybackIntent::userPaused);
        QCOMPARE(m_mpv->readProperty("pause"), QStringLiteral("yes"));
        QVERIFY(std::abs(playerSeconds() - pausedAt) < 0.05);
    }

    // Paused at 1.5x, a quality change reopens the other variant paused at 1.5x where it
    // was; a variant the server answers with 404 puts the previous stream back, paused at
    // 1.5x, and the change fails without a held error.
    void aQualityChangeKeepsPauseAndSpeedAndRollsBackAMissingVariant()
    {
        test::LoopbackApi api;
        api.server.serveFile("/q-sd.wav", m_media.pcmAudioFile());
        api.server.serveFile("/q-hd.wav", m_media.pcmAudioFile());
        api.server.route("/media/movie-q/playback", [&api, this](const test::RecordedRequest &) {
            QJsonArray variants;
            for (const QString quality : {"sd", "hd", "fhd"}) {
                QUrl url = api.server.baseUrl();
                url.setPath("/q-" + quality + ".wav");
                url.setQuery("sig=1");
                variants.append(QJsonObject{{"url", url.toString()}, {"quality", quality}});
            }
            const QJsonObject data{{"variants", variants},
                                   {"expires_at", m_env->clock.now().addSecs(3600).toString(Qt::ISODate)}};
            return test::ScriptedResponse::json(QJsonDocument(QJsonObject{{"data", data}}).toJson());
        });
        RemotePlaybackService service(api.client);
        const auto releasePlayer = qScopeGuard([this] { m_controller.reset(); }); // before the service it holds
        makeController(&service);
        const MediaItem movie(MediaItem::Fields{.id = "movie-q", .title = "Movie", .kind = MediaKind::movie});
        test::runTask(m_controller->play(movie));
        QCOMPARE(m_controller->currentVariant()->quality, QStringLiteral("hd"));
        QVERIFY(QTest::qWaitFor([&] { return playerSeconds() > 0.5; }, waitMs));
        m_controller->setSpeed(1.5);
        m_controller->toggle();
        QTRY_COMPARE_WITH_TIMEOUT(m_mpv->readProperty("pause"), std::optional<QString>("yes"), waitMs);
        const double pausedAt = playerSeconds();
        const auto pausedAtOnePointFive = [&](const QString &path) {
            QVERIFY(playingPath().contains(path + "?"));
            QCOMPARE(m_mpv->readProperty("pause"), std::optional<QString>("yes"));
            QCOMPARE(m_mpv->readProperty("speed").value_or(QString()).toDouble(), 1.5);
            QVERIFY(!m_controller->isPlaying());
            QCOMPARE(m_controller->speed(), 1.5);
            QVERIFY(std::abs(playerSeconds() - pausedAt) < 0.25);
        };

        const QList<PlaybackVariant> variants = m_controller->currentManifest()->variants();
        test::runTask(m_controller->setQuality(variants.at(0)));
        pausedAtOnePointFive("/q-sd.wav");
        QCOMPARE(m_controller->currentVariant()->quality, QStringLiteral("sd"));

        QVERIFY(test::failureOf<PlaybackEngineException>(m_controller->setQuality(variants.at(2))).has_value());
        pausedAtOnePointFive("/q-sd.wav");
        QCOMPARE(m_controller->currentVariant()->quality, QStringLiteral("sd"));
        QVERIFY(api.server.count("/q-fhd.wav") >= 1);
        m_env->clock.advance(PlaybackErrorCoordinator::retryDelay * 2);
        // libmpv answers a command after every event it queued before it.
        test::runTask(m_mpv->pause());
        QCoreApplication::sendPostedEvents();
        QVERIFY(!m_controller->errorMessage());
        QVERIFY(playingPath().contains("/q-sd.wav?"));
    }

    // A manifest that expires in 9 minutes: at the watchdog's first look, 300 s in, a
    // fresh manifest is fetched, libmpv asks for the newly signed stream and subtitle,
    // and playback goes on where it was with the chosen subtitle. Played slowly, so the
    // 8 s file lasts while the fake clock runs through the 300 s.
    void aLongPlaybackMovesToTheReSignedStream()
    {
        test::LoopbackApi api;
        api.server.serveFile("/w.wav", m_media.pcmAudioFile());
        api.server.route("/en.vtt", [](const test::RecordedRequest &) {
            return test::ScriptedResponse::withStatus(200, "WEBVTT\n\n00:00.000 --> 00:08.000\nHello\n");
        });
        int signature = 0;
        api.server.route("/media/movie-w/playback", [&api, &signature, this](const test::RecordedRequest &) {
            const QString sig = QStringLiteral("sig=%1").arg(++signature);
            QUrl stream = api.server.baseUrl().resolved(QUrl("/w.wav"));
            stream.setQuery(sig);
            QUrl subtitle = api.server.baseUrl().resolved(QUrl("/en.vtt"));
            subtitle.setQuery(sig);
            const QJsonObject data{
                {"variants", QJsonArray{QJsonObject{{"url", stream.toString()}, {"quality", "hd"}}}},
                {"subtitles", QJsonArray{QJsonObject{{"url", subtitle.toString()}, {"language", "en"}, {"format", "vtt"}}}},
                {"expires_at", m_env->clock.now().addSecs(9 * 60).toString(Qt::ISODate)}};
            return test::ScriptedResponse::json(QJsonDocument(QJsonObject{{"data", data}}).toJson());
        });
        const auto requestsFor = [&api](const QByteArray &target) {
            int count = 0;
            for (const test::RecordedRequest &request : api.server.requests())
                count += request.target == target ? 1 : 0;
            return count;
        };
        RemotePlaybackService service(api.client);
        const auto releasePlayer = qScopeGuard([this] { m_controller.reset(); }); // before the service it holds
        makeController(&service);
        test::runTask(m_controller->play(MediaItem(MediaItem::Fields{.id = "movie-w", .title = "Movie", .kind = MediaKind::movie})));
        m_controller->setSpeed(0.05);
        test::runTask(m_controller->setSubtitle(std::nullopt, m_controller->currentManifest()->subtitles().constFirst()));
        QTRY_VERIFY_WITH_TIMEOUT(requestsFor("/en.vtt?sig=1") >= 1, waitMs);
        QVERIFY(QTest::qWaitFor([&] { return playerSeconds() > 0.05; }, waitMs));

        QVERIFY(advanceWhilePlaying(ExpiryWatchdog::interval + 1s));
        const double before = playerSeconds();
        QTRY_COMPARE_WITH_TIMEOUT(signature, 2, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(requestsFor("/w.wav?sig=2") >= 1, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(requestsFor("/en.vtt?sig=2") >= 1, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(playingPath().endsWith("/w.wav?sig=2") && m_mpv->readProperty("pause") == u"no", waitMs);
        QVERIFY(playerSeconds() >= before - 0.1);
        QVERIFY(m_controller->isPlaying());
        QCOMPARE(m_controller->selectedSubtitle()->url.query(), QStringLiteral("sig=2"));
    }

    // Paused until the manifest has gone stale: the resume fetches a fresh one and plays
    // its address from where it was paused, not the stale one.
    void aResumeAfterTheManifestWentStaleFetchesAFreshOne()
    {
        test::LoopbackApi api;
        api.server.serveFile("/s.wav", m_media.pcmAudioFile());
        int signature = 0;
        serveSignedManifest(api, "movie-s", "/s.wav", signature);
        RemotePlaybackService service(api.client);
        const auto releasePlayer = qScopeGuard([this] { m_controller.reset(); }); // before the service it holds
        makeController(&service);
        test::runTask(m_controller->play(MediaItem(MediaItem::Fields{.id = "movie-s", .title = "Movie", .kind = MediaKind::movie})));
        QVERIFY(QTest::qWaitFor([&] { return playerSeconds() > 0.5; }, waitMs));
        m_controller->toggle();
        QTRY_COMPARE_WITH_TIMEOUT(m_mpv->readProperty("pause"), std::optional<QString>("yes"), waitMs);
        const double pausedAt = playerSeconds();
        m_env->clock.advance(1h);

        m_controller->toggle();
        QTRY_VERIFY_WITH_TIMEOUT(playingPath().endsWith("/s.wav?sig=2") && playerSeconds() > 0, waitMs);
        QVERIFY2(playerSeconds() > pausedAt - 0.1, qPrintable(QString::number(playerSeconds()))); // not from the start
        QTRY_VERIFY_WITH_TIMEOUT(m_mpv->readProperty("pause") == u"no" && playerSeconds() > pausedAt + 0.2, waitMs);
        QCOMPARE(signature, 2);
        QVERIFY(m_controller->isPlaying());
        QVERIFY(!m_controller->currentManifest()->isStale());
    }

    // The decode monitor reads libmpv's own statistics of a 25 fps clip playing here and
    // finds nothing to step down from.
    void decodeHealthSamplesARealVideoWithoutStruggle()
    {
        m_server->serveFile("/movie.mkv", m_media.twoColourVideo());
        makeController();
        const QUrl url = m_server->baseUrl().resolved(QUrl(QStringLiteral("/movie.mkv")));
        test::runTask(m_controller->play(MediaItem(MediaItem::Fields{
            .id = "movie", .title = "Movie", .kind = MediaKind::movie,
            .source = MediaSource(std::nullopt, url, Duration::zero()), .premiumFlag = false})));
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->isPlaying() && playerSeconds() > 0.2, waitMs);
        QVERIFY(m_controller->decodeStepDown().isMonitoring());
        const DecodeStatsSample sample =
            MpvDecodeStatsSource([this](const QByteArray &name) { return m_mpv->readProperty(name); }).read();
        QCOMPARE(sample.containerFps, std::optional(25.0));
        QVERIFY(!sample.hasNoStatistics());
        // A baseline and three windows, each after real playing time.
        for (int window = 0; window < 4; ++window) {
            const double before = playerSeconds();
            QTRY_VERIFY_WITH_TIMEOUT(playerSeconds() > before + 0.5, waitMs);
            m_env->clock.advance(DecodeHealthMonitor::startupInterval);
        }
        QVERIFY(m_controller->decodeStepDown().isMonitoring());
        QVERIFY(!m_controller->decodeStruggleNotice());
        QVERIFY(!m_controller->decodeStepDownNotice());
    }

    // A film whose frames leave the filters at 10 of its 25 fps: every window is bad, and
    // the third in a row would step the quality down. A restart of the film, or another
    // film, starts the count afresh: what the stream did before does not count.
    void decodeWindowsStartAfreshOnEveryRestartAndItemChange_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("previous restarts the only film") << "previous";
        QTest::newRow("repeat one plays the film again") << "repeat";
        QTest::newRow("next plays another film") << "next";
    }
    void decodeWindowsStartAfreshOnEveryRestartAndItemChange()
    {
        QFETCH(QString, step);
        const QString path = m_media.twoColourVideo();
        m_server->serveFile("/film-a.mkv", path);
        m_server->serveFile("/film-b.mkv", path);
        // The queue holds the films alone: film-a has nothing before it.
        m_env->catalogue = {filmAt("film-a")};
        if (step == u"next")
            m_env->catalogue << filmAt("film-b");
        makeController(nullptr, {{"vf", "fps=10"}});
        playList();
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->isPlaying() && playerSeconds() > 0.2, waitMs);
        if (step == u"repeat") {
            m_controller->setRepeatMode(RepeatMode::one);
            m_controller->setSpeed(8);
            m_controller->seek(0.85); // the last nine seconds
        }
        // A baseline and two bad windows.
        QVERIFY(sampleWindows(3));
        QVERIFY(!m_controller->decodeStruggleNotice());

        const double reached = playerSeconds();
        if (step == u"previous")
            m_controller->previous();
        else if (step == u"next")
            m_controller->next();
        // Played again from its start, or the other film from its start.
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->isPlaying() && playerSeconds() > 0.2 && playerSeconds() < reached - 0.5,
                                 waitMs);
        if (step == u"next")
            QCOMPARE(current(), QStringLiteral("film-b"));
        else
            QCOMPARE(current(), QStringLiteral("film-a"));

        // A new baseline and two bad windows: nothing yet; the third steps in.
        QVERIFY(sampleWindows(3));
        QVERIFY(m_controller->decodeStepDown().isMonitoring());
        QVERIFY(!m_controller->decodeStruggleNotice());
        QVERIFY(sampleWindows(1));
        QVERIFY(m_controller->decodeStruggleNotice());
    }

private:
    MediaItem itemAt(const QString &id) const
    {
        const QUrl url = m_server->baseUrl().resolved(QUrl(QStringLiteral("/%1.wav").arg(id)));
        return MediaItem(MediaItem::Fields{
            .id = id,
            .title = id,
            .kind = MediaKind::song,
            .source = MediaSource(url, std::nullopt, Duration::zero()),
            .premiumFlag = false,
        });
    }
    MediaItem filmAt(const QString &id) const
    {
        const QUrl url = m_server->baseUrl().resolved(QUrl(QStringLiteral("/%1.mkv").arg(id)));
        return MediaItem(MediaItem::Fields{.id = id, .title = id, .kind = MediaKind::movie,
                                           .source = MediaSource(std::nullopt, url, Duration::zero()),
                                           .premiumFlag = false});
    }
    // In remote mode with the service given; libmpv takes the options besides its own.
    void makeController(RemotePlaybackService *service = nullptr, const QList<MpvEngine::Option> &options = {})
    {
        // Fast playback without the pitch filter.
        auto engine = std::make_unique<MpvEngine>(test::headlessMpvOptions()
                                                  + QList<MpvEngine::Option>{{"audio-pitch-correction", "no"}} + options);
        m_mpv = engine.get();
        m_controller = std::make_unique<PlaybackController>(PlaybackController::Setup{
            .engine = std::move(engine), .initialItems = m_env->catalogue, .playbackService = service});
    }
    void playList()
    {
        const PlayRequest request = m_controller->beginPlayRequest(m_env->catalogue.constFirst());
        test::runTask(m_controller->playAll(m_env->catalogue, request));
    }
    // The playback service's manifest of the item: one variant at `path` on the server,
    // signed anew (sig=1, 2, ...) on every request, expiring in 10 minutes.
    void serveSignedManifest(test::LoopbackApi &api, const QString &id, const QString &path, int &signature)
    {
        api.server.route("/media/" + id.toUtf8() + "/playback", [&api, path, &signature, this](const test::RecordedRequest &) {
            QUrl stream = api.server.baseUrl().resolved(QUrl(path));
            stream.setQuery(QStringLiteral("sig=%1").arg(++signature));
            const QJsonObject data{{"variants", QJsonArray{QJsonObject{{"url", stream.toString()}, {"quality", "hd"}}}},
                                   {"expires_at", m_env->clock.now().addSecs(10 * 60).toString(Qt::ISODate)}};
            return test::ScriptedResponse::json(QJsonDocument(QJsonObject{{"data", data}}).toJson());
        });
    }
    QString current() const { return m_controller->queue().current().id(); }
    // The player has reported the length of what it loaded.
    bool lengthKnown() const
    {
        return std::chrono::abs(m_mpv->durationListenable().value() - mediaLength) < 50ms;
    }
    QString playingPath() const { return m_mpv->readProperty("path").value_or(QString()); }
    double playerSeconds() const { return m_mpv->readProperty("time-pos").value_or(QString()).toDouble(); }
    // libmpv numbers every loaded file: the number of loads so far.
    int loadCount() const { return m_mpv->readProperty("playlist/0/id").value_or(QString()).toInt(); }

    // The controller's current item is the one the player plays, and it got past `at`.
    bool playsPast(const QString &id, Duration at)
    {
        const QString path = QStringLiteral("/%1.wav").arg(id);
        return QTest::qWaitFor(
            [&] {
                return current() == id && playingPath().endsWith(path) && m_controller->isPlaying()
                       && m_mpv->readProperty("pause") == u"no" && playerSeconds() * 1e6 > double(at.count());
            },
            waitMs);
    }

    // Lets the decode monitor take `count` samples, each after a second of real playing,
    // so that libmpv's measured rates stand on frames decoded since the last one.
    bool sampleWindows(int count)
    {
        for (int window = 0; window < count; ++window) {
            const double before = playerSeconds();
            if (!QTest::qWaitFor([&] { return playerSeconds() > before + 1.0 || playerSeconds() < before; }, waitMs))
                return false;
            m_env->clock.advance(DecodeHealthMonitor::startupInterval);
        }
        return true;
    }

    // Moves the fake clock on in steps shorter than the dead-stream time-out, each after
    // the player has reported progress, as real time would. False when progress stopped.
    bool advanceWhilePlaying(std::chrono::milliseconds total)
    {
        QSignalSpy progress(&m_controller->positionListenable(), &ChangeNotifier::changed);
        for (auto left = total; left > 0ms;) {
            const auto step = std::min<std::chrono::milliseconds>(left, 9s);
            if (m_controller->isPlaying() && progress.isEmpty() && !progress.wait(waitMs))
                return false;
            progress.clear();
            m_env->clock.advance(step);
            left -= step;
        }
        return true;
    }

    test::MediaFixtures m_media;
    QByteArray m_content;
    std::unique_ptr<test::PlaybackEnvironment> m_env;
    std::unique_ptr<test::LoopbackServer> m_server;
    std::unique_ptr<JsonFileKeyValueStore> m_preferences; // outlives the controller using it
    MpvEngine *m_mpv = nullptr;
    std::unique_ptr<PlaybackController> m_controller;
};

QTEST_MAIN(PlaybackControllerMpvTest)
#include "tst_playback_controller_mpv.moc"
