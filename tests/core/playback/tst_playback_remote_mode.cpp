// The controller in remote mode, over a scripted engine and a loopback playback
// service: loads play the manifest's variant, the service's refusals become the held
// error, quality changes keep the play state and roll back a failed load, the quality
// menu's selection survives rebuilds, and a queue step takes the warm window's source.
#include "LoopbackApi.h"
#include "PlaybackEnvironment.h"
#include "RunTask.h"
#include "ScriptedEngine.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/QualitySelectionState.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "core/playback/warm/WarmWindowCoordinator.h"
#include "l10n/AppLocalizations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

const QByteArray kPlaybackPath = "/media/movie-1/playback";

MediaItem movie(std::optional<MediaSource> source = std::nullopt)
{
    return MediaItem(MediaItem::Fields{.id = "movie-1", .title = "Movie", .kind = MediaKind::movie, .source = std::move(source)});
}

QByteArray manifestBody(const QDateTime &now)
{
    QJsonArray variants;
    for (const QString quality : {"sd", "hd", "fhd"})
        variants.append(QJsonObject{{"url", "http://cdn.test/movie-1-" + quality + ".mp4?sig=abc"}, {"quality", quality}});
    const QJsonObject data{{"variants", variants}, {"expires_at", now.addSecs(3600).toString(Qt::ISODate)}};
    return QJsonDocument(QJsonObject{{"data", data}}).toJson();
}

}

class PlaybackRemoteModeTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<test::PlaybackEnvironment>();
        m_api = std::make_unique<test::LoopbackApi>();
        m_service = std::make_unique<RemotePlaybackService>(m_api->client);
        auto engine = std::make_unique<test::ScriptedEngine>();
        m_engine = engine.get();
        PlaybackController::Setup setup;
        setup.engine = std::move(engine);
        setup.initialItems = QList<MediaItem>{MediaItem(MediaItem::Fields{
            .id = "song-0", .title = "Song", .kind = MediaKind::song,
            .source = MediaSource(QUrl("http://own.test/song.mp3"), std::nullopt, 90s)})};
        setup.playbackService = m_service.get();
        m_controller = std::make_unique<PlaybackController>(std::move(setup));
        m_engine->calls.clear();
    }

    void cleanup()
    {
        m_controller.reset();
        m_service.reset();
        m_api.reset();
        m_env.reset();
    }

    void aLoadPlaysTheManifestVariant()
    {
        m_api->server.route(kPlaybackPath, [this](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(manifestBody(m_env->clock.now()));
        });
        QVERIFY(m_controller->isRemote());
        test::runTask(m_controller->play(movie()));
        QCOMPARE(m_engine->calls, (QStringList{"load /movie-1-hd.mp4 0", "play"}));
        QVERIFY(m_controller->currentManifest().has_value());
        QCOMPARE(m_controller->currentVariant()->quality, QStringLiteral("hd"));
        QVERIFY(m_controller->isPlaying());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("heldError");
        QTest::addColumn<QStringList>("loads");
        const AppLocalizations &en = appLocalizationsEn();
        QTest::newRow("age restricted") << 403 << "AGE_RESTRICTED" << QString(en.profileContentBlockedToast) << QStringList();
        QTest::newRow("stream limit") << 403 << "STREAM_LIMIT_EXCEEDED" << QString(en.playbackGateStreamLimitToast)
                                      << QStringList();
        QTest::newRow("premium required plays the own source")
            << 403 << "PREMIUM_REQUIRED" << QString() << QStringList{"load /own.mp4 0"};
        QTest::newRow("server error plays the own source") << 500 << "BOOM" << QString() << QStringList{"load /own.mp4 0"};
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, heldError);
        QFETCH(QStringList, loads);
        m_api->server.route(kPlaybackPath, [&](const test::RecordedRequest &) {
            return test::ScriptedResponse::withStatus(status, QJsonDocument(QJsonObject{{"code", code}}).toJson());
        });
        test::runTask(m_controller->play(movie(MediaSource(std::nullopt, QUrl("http://own.test/own.mp4"), 90s))));
        QCOMPARE(m_engine->calls.filter(QStringLiteral("load ")), loads);
        QCOMPARE(m_controller->errorMessage().value_or(QString()), heldError);
        QCOMPARE(m_controller->isPlaying(), heldError.isEmpty());
        if (!heldError.isEmpty())
            QCOMPARE(m_controller->errorCode(), std::optional(PlaybackErrorCode::http4xx));
    }

    void qualityChangeKeepsPauseSpeedAndPosition()
    {
        m_api->server.route(kPlaybackPath, [this](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(manifestBody(m_env->clock.now()));
        });
        test::runTask(m_controller->play(movie()));
        m_controller->setSpeed(1.5);
        m_engine->setPosition(42s);
        m_controller->toggle();
        QVERIFY(!m_controller->isPlaying());
        m_engine->calls.clear();

        const PlaybackVariant fhd = m_controller->currentManifest()->variants().at(2);
        test::runTask(m_controller->setQuality(fhd));
        QCOMPARE(m_engine->calls, QStringList{"load /movie-1-fhd.mp4 42000"});
        QCOMPARE(m_controller->speed(), 1.5);
        QVERIFY(!m_controller->isPlaying());
        QCOMPARE(m_controller->currentVariant()->quality, QStringLiteral("fhd"));
    }

    void aFailedQualityLoadRollsBack()
    {
        m_api->server.route(kPlaybackPath, [this](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(manifestBody(m_env->clock.now()));
        });
        test::runTask(m_controller->play(movie()));
        m_engine->setPosition(10s);
        m_engine->calls.clear();
        m_engine->failLoads = true;
        const PlaybackVariant sd = m_controller->currentManifest()->variants().at(0);
        QVERIFY(test::failureOf<PlaybackEngineException>(m_controller->setQuality(sd)).has_value());
        QCOMPARE(m_engine->calls, (QStringList{"load /movie-1-sd.mp4 10000", "load /movie-1-hd.mp4 10000"}));
        QCOMPARE(m_controller->currentVariant()->quality, QStringLiteral("hd"));
    }

    void selectionSurvivesRebuildsOfTheSameManifest()
    {
        const PlaybackManifest manifest =
            PlaybackManifest::fromJson(QJsonDocument::fromJson(manifestBody(m_env->clock.now())).object()["data"].toObject());
        QualitySelectionState state;
        state.ensure(movie(), manifest, StreamQuality::hd);
        QCOMPARE(state.selected()->quality, QStringLiteral("hd"));
        state.select(manifest.variants().at(0));
        state.ensure(movie(), manifest, StreamQuality::hd);
        QCOMPARE(state.selected()->quality, QStringLiteral("sd"));
        state.ensure(movie(), std::nullopt, StreamQuality::hd);
        QVERIFY(!state.selected());
    }

    void aStepTakesTheWarmSourceUnlessItIsAboutToExpire_data()
    {
        QTest::addColumn<int>("expiresInSeconds");
        QTest::addColumn<int>("manifestGets");
        QTest::newRow("an hour left: no manifest request") << 3600 << 0;
        QTest::newRow("within 300 s of expiry: fetched again") << 299 << 1;
    }

    void aStepTakesTheWarmSourceUnlessItIsAboutToExpire()
    {
        QFETCH(int, expiresInSeconds);
        QFETCH(int, manifestGets);
        const auto episode = [](const QString &id) {
            return MediaItem(MediaItem::Fields{.id = id, .title = id, .kind = MediaKind::movie});
        };
        const auto manifestOf = [this](const QString &id, int seconds) {
            return QJsonObject{{"variants", QJsonArray{QJsonObject{{"url", "http://cdn.test/" + id + "-warm.mp4?sig=w"}, {"quality", "hd"}}}},
                               {"expires_at", m_env->clock.now().addSecs(seconds).toString(Qt::ISODate)}};
        };
        m_api->server.route("/media/ep-1/playback", [this](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(manifestBody(m_env->clock.now()));
        });
        m_api->server.route("/media/ep-2/playback", [&](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(QJsonDocument(QJsonObject{{"data", manifestOf("ep-2-fresh", 3600)}}).toJson());
        });
        m_api->server.route("/media/playback-batch", [&](const test::RecordedRequest &) {
            const QJsonObject data{{"ep-1", manifestOf("ep-1", 3600)}, {"ep-2", manifestOf("ep-2", expiresInSeconds)}};
            return test::ScriptedResponse::json(QJsonDocument(QJsonObject{{"data", data}}).toJson());
        });
        WarmWindowCoordinator warm(*m_service, m_env->settings, WarmWindowCoordinator::hooksFor(*m_controller));
        m_controller->setPorts(PlaybackControllerPorts{.warmWindow = &warm});

        test::runTask(m_controller->play(episode("ep-1")));
        m_controller->addToQueue(episode("ep-2"));
        QSignalSpy resolved(&warm, &WarmWindowCoordinator::resolved);
        m_env->clock.advance(WarmWindowCoordinator::debounce);
        QTRY_COMPARE(resolved.count(), 1);
        QCOMPARE(m_api->server.count("/media/playback-batch"), 1); // several refreshes, one resolve
        m_engine->calls.clear();

        m_controller->next();
        const QString expected = manifestGets ? "load /ep-2-fresh-warm.mp4 0" : "load /ep-2-warm.mp4 0";
        QTRY_COMPARE(m_engine->calls.filter("load "), QStringList{expected});
        QCOMPARE(m_api->server.count("/media/ep-2/playback"), manifestGets);
    }

private:
    std::unique_ptr<test::PlaybackEnvironment> m_env;
    std::unique_ptr<test::LoopbackApi> m_api;
    std::unique_ptr<RemotePlaybackService> m_service;
    test::ScriptedEngine *m_engine = nullptr;
    std::unique_ptr<PlaybackController> m_controller;
};

QTEST_MAIN(PlaybackRemoteModeTest)
#include "tst_playback_remote_mode.moc"
