// The controller in remote mode, over a scripted engine and a loopback playback
// service: loads play the manifest's variant, the service's refusals become the held
// error, quality changes keep the play state and roll back a failed load, the quality
// menu's selection survives rebuilds, and a queue step takes the warm window's source.
#include "LoopbackApi.h"
#include "PlaybackEnvironment.h"
#include "RunTask.h"
#include "ScriptedEngine.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackErrorCoordinator.h"
#include "core/playback/QualitySelectionState.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "core/playback/warm/WarmWindowCoordinator.h"
#include "l10n/AppLocalizations.h"
#include "SettleWait.h"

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

// Every answer is signed with `signature`: its URLs differ in their query only.
QByteArray manifestBody(const QDateTime &now, const QString &signature = QStringLiteral("abc"),
                        std::chrono::seconds expiresIn = 3600s)
{
    QJsonArray variants;
    for (const QString quality : {"sd", "hd", "fhd"})
        variants.append(QJsonObject{{"url", "http://cdn.test/movie-1-" + quality + ".mp4?sig=" + signature},
                                    {"quality", quality},
                                    {"video_codec", "hevc"},
                                    {"video_bit_depth", 10}});
    QJsonArray subtitles;
    for (const QString language : {"en", "fa"})
        subtitles.append(QJsonObject{{"url", "http://cdn.test/" + language + ".vtt?sig=" + signature},
                                     {"language", language},
                                     {"format", "vtt"}});
    const QJsonObject data{{"variants", variants},
                           {"subtitles", subtitles},
                           {"expires_at", now.addSecs(expiresIn.count()).toString(Qt::ISODate)}};
    return QJsonDocument(QJsonObject{{"data", data}}).toJson();
}

PlaybackManifest manifestOf(const QByteArray &body)
{
    return PlaybackManifest::fromJson(QJsonDocument::fromJson(body).object()["data"].toObject());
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
        QTest::addColumn<QString>("errorCode");
        const AppLocalizations &en = appLocalizationsEn();
        QTest::newRow("age restricted") << 403 << "AGE_RESTRICTED" << QString(en.profileContentBlockedToast) << QStringList()
                                        << "http_4xx";
        QTest::newRow("stream limit") << 403 << "STREAM_LIMIT_EXCEEDED" << QString(en.playbackGateStreamLimitToast)
                                      << QStringList() << "http_4xx";
        // The account's premium has ended: said as such, not as a failure to try again.
        QTest::newRow("premium required") << 403 << "PREMIUM_REQUIRED" << QString(en.playbackErrorPremiumTitle)
                                          << QStringList() << "premium_block";
        QTest::newRow("server error plays the own source") << 500 << "BOOM" << QString() << QStringList{"load /own.mp4 0"}
                                                           << "";
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, heldError);
        QFETCH(QStringList, loads);
        QFETCH(QString, errorCode);
        m_api->server.route(kPlaybackPath, [&](const test::RecordedRequest &) {
            return test::ScriptedResponse::withStatus(status, QJsonDocument(QJsonObject{{"code", code}}).toJson());
        });
        test::runTask(m_controller->play(movie(MediaSource(std::nullopt, QUrl("http://own.test/own.mp4"), 90s))));
        QCOMPARE(m_engine->calls.filter(QStringLiteral("load ")), loads);
        QCOMPARE(m_controller->errorMessage().value_or(QString()), heldError);
        QCOMPARE(m_controller->isPlaying(), heldError.isEmpty());
        if (!heldError.isEmpty())
            QCOMPARE(wireValue(*m_controller->errorCode()), errorCode);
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

    // A start on the item's own URL takes up the manifest afterwards: another object is
    // swapped in where playback got to, the same object signed anew plays on unloaded,
    // and a refusal of the service stops playback with its error.
    void aStartOnTheOwnUrlUpgradesFromTheManifest_data()
    {
        QTest::addColumn<QString>("ownUrl");
        QTest::addColumn<QString>("refusalCode");
        QTest::addColumn<QStringList>("loads");
        QTest::addColumn<QString>("variant"); // the manifest's variant playing; empty: none
        QTest::newRow("another object") << "http://own.test/own.mp4" << QString()
                                        << QStringList{"load /own.mp4 10000", "load /movie-1-hd.mp4 10000"} << "hd";
        QTest::newRow("the same object re-signed")
            << "http://CDN.test/movie-1-hd.mp4?sig=old" << QString() << QStringList{"load /movie-1-hd.mp4 10000"} << "";
        QTest::newRow("age refusal") << "http://own.test/own.mp4" << "AGE_RESTRICTED"
                                     << QStringList{"load /own.mp4 10000"} << "";
    }

    void aStartOnTheOwnUrlUpgradesFromTheManifest()
    {
        QFETCH(QString, ownUrl);
        QFETCH(QString, refusalCode);
        QFETCH(QStringList, loads);
        QFETCH(QString, variant);
        m_api->server.route(kPlaybackPath, [this, refusalCode](const test::RecordedRequest &) {
            if (!refusalCode.isEmpty())
                return test::ScriptedResponse::withStatus(403, QJsonDocument(QJsonObject{{"code", refusalCode}}).toJson());
            return test::ScriptedResponse::json(manifestBody(m_env->clock.now()));
        });
        test::runTask(m_controller->play(movie(MediaSource(std::nullopt, QUrl(ownUrl), 90s)),
                                         {.startAt = 10s, .startOnEmbedded = true}));
        QTRY_COMPARE(m_api->server.count(kPlaybackPath), 1);
        QTRY_COMPARE(m_controller->currentManifest().has_value() || m_controller->errorMessage().has_value(), true);
        QTRY_COMPARE(m_engine->calls.filter("load "), loads);
        const std::optional<PlaybackVariant> playing = m_controller->currentVariant();
        QCOMPARE(playing ? playing->quality : QString(), variant);
        QCOMPARE(m_controller->isPlaying(), refusalCode.isEmpty());
        if (!refusalCode.isEmpty())
            QCOMPARE(m_controller->errorMessage(), std::optional<QString>(appLocalizationsEn().profileContentBlockedToast));
    }

    // The service refuses the manifest of an item that started on its own URL because
    // too many devices stream: the engine's later failures of that URL load nothing
    // again, however long one waits, and the refusal stays the error the player shows.
    void aStreamLimitRefusalStopsTheRetriesOfTheOwnUrl()
    {
        m_api->server.route(kPlaybackPath, [](const test::RecordedRequest &) {
            return test::ScriptedResponse::withStatus(403, R"({"code":"STREAM_LIMIT_EXCEEDED"})");
        });
        test::runTask(m_controller->play(movie(MediaSource(std::nullopt, QUrl("http://own.test/own.mp4"), 90s)),
                                         {.startAt = 10s, .startOnEmbedded = true}));
        const QString refusal = appLocalizationsEn().playbackGateStreamLimitToast;
        QTRY_COMPARE(m_controller->errorMessage().value_or(QString()), refusal);
        QVERIFY2(test::waitSettled(), test::underwayIn().constData());
        m_engine->calls.clear();

        for (int late = 0; late < 5; ++late) {
            emit m_engine->errorStream(PlaybackError{QStringLiteral("HTTP error 403 Forbidden")});
            m_env->clock.advance(PlaybackErrorCoordinator::retryDelay);
            QVERIFY2(test::waitSettled(), test::underwayIn().constData());
        }
        QCOMPARE(m_engine->calls.filter("load "), QStringList());
        QCOMPARE(m_api->server.count(kPlaybackPath), 1);
        QCOMPARE(m_controller->errorMessage().value_or(QString()), refusal);
        QCOMPARE(m_controller->errorCode(), std::optional(PlaybackErrorCode::http4xx));
    }

    // A failed stream re-resolves its manifest and reloads where it stopped; the
    // manifest stays the current one, so quality changes still find their variants.
    void anAutomaticRetryKeepsTheManifest()
    {
        m_api->server.route(kPlaybackPath, [this](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(manifestBody(m_env->clock.now()));
        });
        test::runTask(m_controller->play(movie()));
        m_engine->setPosition(30s);
        m_engine->calls.clear();
        emit m_engine->errorStream(PlaybackError{QStringLiteral("stream dropped")});
        QTRY_COMPARE(m_engine->calls.filter("load "), QStringList{"load /movie-1-hd.mp4 30000"});
        // Once all that was underway has ended, nothing queued behind the retry loaded the
        // item a second time.
        QVERIFY2(test::waitSettled(), test::underwayIn().constData());
        QCOMPARE(m_engine->calls.filter("load "), QStringList{"load /movie-1-hd.mp4 30000"});
        QVERIFY(m_controller->currentManifest().has_value());
        QCOMPARE(m_controller->currentVariant()->quality, QStringLiteral("hd"));
        QVERIFY(!m_controller->errorMessage());

        m_engine->calls.clear();
        test::runTask(m_controller->setQuality(m_controller->currentManifest()->variants().at(2)));
        QCOMPARE(m_engine->calls.filter("load "), QStringList{"load /movie-1-fhd.mp4 30000"});
        QCOMPARE(m_controller->currentVariant()->quality, QStringLiteral("fhd"));
    }

    // The subtitle choice follows a re-signed manifest by language and format, comes
    // back after a quality change, and stays with its item.
    void subtitleChoiceSurvivesReloadsOfItsItemOnly()
    {
        m_api->server.route(kPlaybackPath, [this](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(manifestBody(m_env->clock.now()));
        });
        test::runTask(m_controller->play(movie()));
        const ManifestSubtitle persian = m_controller->currentManifest()->subtitles().at(1);
        m_engine->calls.clear();
        test::runTask(m_controller->setSubtitle(std::nullopt, persian));
        QCOMPARE(m_engine->calls, QStringList{"subtitle /fa.vtt fa"});

        m_controller->setManifest(manifestOf(manifestBody(m_env->clock.now(), "re-signed")));
        QCOMPARE(m_controller->selectedSubtitle()->url.query(), QStringLiteral("sig=re-signed"));
        m_engine->calls.clear();
        test::runTask(m_controller->setQuality(m_controller->currentManifest()->variants().at(0)));
        QCOMPARE(m_engine->calls, (QStringList{"load /movie-1-sd.mp4 0", "play", "subtitle /fa.vtt fa"}));

        // A manifest without that language and format drops the choice.
        const PlaybackManifest english({}, {ManifestSubtitle{QUrl("http://cdn.test/en.vtt"), "en", "vtt"}}, {}, false,
                                       std::nullopt, std::nullopt);
        m_controller->setManifest(english);
        QCOMPARE(m_controller->selectedSubtitle(), std::nullopt);

        test::runTask(m_controller->setSubtitle(std::nullopt, persian));
        test::runTask(m_controller->play(MediaItem(MediaItem::Fields{
            .id = "song-2", .title = "Song", .kind = MediaKind::song,
            .source = MediaSource(QUrl("http://own.test/song2.mp3"), std::nullopt, 90s)})));
        QCOMPARE(m_controller->selectedSubtitle(), std::nullopt);
    }

    // An embedded track is chosen by the player's track id; neither choice turns
    // subtitles off.
    void embeddedTrackAndSubtitlesOff()
    {
        test::runTask(m_controller->play(movie(MediaSource(std::nullopt, QUrl("http://own.test/own.mkv"), 90s))));
        m_engine->calls.clear();
        test::runTask(m_controller->setSubtitle(QStringLiteral("2")));
        test::runTask(m_controller->setSubtitle(std::nullopt));
        QCOMPARE(m_engine->calls, (QStringList{"subtitle track 2", "subtitles off"}));
        QCOMPARE(m_controller->selectedSubtitle(), std::nullopt);
    }

    // An unsupported-container error names the codec of the variant playing.
    void unsupportedContainerNamesTheCodec()
    {
        m_api->server.route(kPlaybackPath, [this](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(manifestBody(m_env->clock.now()));
        });
        test::runTask(m_controller->play(movie()));
        const PlaybackError error{QStringLiteral("Cannot play this file."), PlaybackErrorKind::unsupportedContainer,
                                  PlaybackErrorCode::unsupportedContainer};
        // The manifest resolved again, then retried in vain, then held.
        for (int attempt = 0; attempt < 1 + PlaybackErrorCoordinator::maxRetries; ++attempt) {
            emit m_engine->errorStream(error);
            m_env->clock.advance(PlaybackErrorCoordinator::retryDelay);
        }
        emit m_engine->errorStream(error);
        QVERIFY(m_controller->currentManifest().has_value());
        QCOMPARE(m_controller->errorMessage().value_or(QString()), QStringLiteral("Couldn't play this item — try again. This file uses HEVC 10-bit."));
    }

    // Every 300 s while playing: a manifest that expires within 600 s is fetched fresh
    // and the stream swaps where it is; one further off, or a fresh answer with the same
    // stream, changes nothing.
    void expiryWatchdogRenewsOnlyWhatExpiresSoon_data()
    {
        QTest::addColumn<int>("expiresInMinutes");
        QTest::addColumn<bool>("sameStream");
        QTest::addColumn<int>("gets");
        QTest::addColumn<QStringList>("loads");
        QTest::newRow("11 minutes: not yet") << 16 << false << 1 << QStringList();
        QTest::newRow("10 minutes: renewed") << 15 << false << 2 << QStringList{"load /movie-1-hd.mp4 102000"};
        QTest::newRow("the same stream is not reloaded") << 15 << true << 2 << QStringList();
    }
    void expiryWatchdogRenewsOnlyWhatExpiresSoon()
    {
        QFETCH(int, expiresInMinutes);
        QFETCH(bool, sameStream);
        QFETCH(int, gets);
        QFETCH(QStringList, loads);
        int served = 0;
        m_api->server.route(kPlaybackPath, [&](const test::RecordedRequest &) {
            ++served;
            const QString signature = sameStream ? QStringLiteral("1") : QString::number(served);
            return test::ScriptedResponse::json(
                manifestBody(m_env->clock.now(), signature, std::chrono::minutes(expiresInMinutes)));
        });
        test::runTask(m_controller->play(movie()));
        m_engine->setPosition(42s);
        m_engine->calls.clear();
        // The first check comes 300 s after playback began, when 10 or 11 minutes are left.
        for (int step = 1; step <= 60; ++step) {
            m_env->clock.advance(5s);
            m_engine->setPosition(42s + std::chrono::seconds(step)); // progress, for the dead-stream watch
        }
        QTRY_COMPARE(served, gets);
        QTRY_COMPARE(m_engine->calls.filter(QStringLiteral("load ")), loads);
        QVERIFY(m_controller->isPlaying());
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

    // Another viewer takes over while the window resolves: the queue is gone and nothing
    // the resolve brings back is kept ready for a later step.
    void aViewerSessionEndLeavesNothingWarm()
    {
        const auto episode = [](const QString &id) {
            return MediaItem(MediaItem::Fields{.id = id, .title = id, .kind = MediaKind::movie});
        };
        m_api->server.route("/media/ep-1/playback", [this](const test::RecordedRequest &) {
            return test::ScriptedResponse::json(manifestBody(m_env->clock.now()));
        });
        m_api->server.route("/media/playback-batch", [this](const test::RecordedRequest &) {
            const QJsonObject manifest{{"variants", QJsonArray{QJsonObject{{"url", "http://cdn.test/ep-2.mp4?sig=w"}, {"quality", "hd"}}}},
                                       {"expires_at", m_env->clock.now().addSecs(3600).toString(Qt::ISODate)}};
            return test::ScriptedResponse::json(QJsonDocument(QJsonObject{{"data", QJsonObject{{"ep-2", manifest}}}}).toJson());
        });
        WarmWindowCoordinator warm(*m_service, m_env->settings, WarmWindowCoordinator::hooksFor(*m_controller));
        m_controller->setPorts(PlaybackControllerPorts{.warmWindow = &warm});
        test::runTask(m_controller->play(episode("ep-1")));
        m_controller->addToQueue(episode("ep-2"));
        QSignalSpy resolved(&warm, &WarmWindowCoordinator::resolved);
        m_env->clock.advance(WarmWindowCoordinator::debounce);
        QVERIFY(warm.isResolving());

        m_controller->endViewerSession(QStringLiteral("p2"));
        QTRY_COMPARE(resolved.count(), 1);
        QCOMPARE(m_api->server.count("/media/playback-batch"), 1);
        QVERIFY(!warm.entryFor(QStringLiteral("ep-2")));
        QVERIFY(!m_controller->queue().hasCurrent());
        QVERIFY(m_controller->upcomingQueue().isEmpty());
        QVERIFY(!m_controller->sessionOpen().value());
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
