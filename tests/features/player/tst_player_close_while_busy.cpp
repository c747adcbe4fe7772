// test-needs: display mpv
// The full player closes at once while libmpv is busy: a subtitle track is still being
// added (its file not yet answered) when the player closes, round after round. The
// picture hides and gives libmpv's output back without waiting for it, and the same
// picture, its render context kept, shows the film each time the player opens again.
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "core/utils/UncaughtErrors.h"
#include "features/player/widgets/MpvVideoView.h"
#include "features/player/widgets/PlayerOverlay.h"
#include "features/player/widgets/VideoPlayerSurface.h"
#include "features/player/widgets/VideoSubtitleLine.h"
#include "HeadlessMpv.h"
#include "LoopbackServer.h"
#include "MediaFixtures.h"
#include "PatternFilm.h"
#include "PlaybackEnvironment.h"

#include <QPointer>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

class TestPlayerCloseWhileBusy : public QObject {
    Q_OBJECT
private slots:
    void closesAtOnceWhileASubtitleIsStillComing();
};

void TestPlayerCloseWhileBusy::closesAtOnceWhileASubtitleIsStillComing()
{
    test::MediaFixtures media;
    const QString file = media.twoColourVideo();
    QVERIFY(!file.isEmpty());
    test::PlaybackEnvironment env;
    const MediaItem item = test::patternMovie(QStringLiteral("subtitled"), QStringLiteral("Subtitled"), file);
    env.catalogue.append(item);
    // The subtitle file is answered only when the test says so: libmpv is still adding
    // the track when the player closes, and the close must not wait for it.
    test::LoopbackServer server;
    server.route("/fa.srt", [](const test::RecordedRequest &request) {
        test::ScriptedResponse response = test::staticFileResponse(request, "1\n00:00:00,000 --> 00:10:00,000\nSalam\n");
        response.held = true;
        return response;
    });
    const QUrl subtitle = server.baseUrl().resolved(QUrl(QStringLiteral("/fa.srt")));
    auto *controller = new PlaybackController(PlaybackController::Setup{
        .engine = std::make_unique<MpvEngine>(test::headlessMpvOptions()), .initialItems = QList{item}});
    auto &engine = static_cast<MpvEngine &>(controller->engine());
    PlayerOverlayController overlayController(controller);
    PlayerOverlay *overlay = test::playAndOpenOverlay(controller, overlayController, item);
    QVERIFY(overlay);

    QVERIFY(overlay->videoSurface() && overlay->videoSurface()->picture());
    const QPointer<MpvVideoView> picture = overlay->videoSurface()->picture();
    for (int round = 1; round <= 30; ++round) {
        const QByteArray context = "round " + QByteArray::number(round);
        QVERIFY2(overlay->videoSurface() && overlay->videoSurface()->picture() == picture, context);
        QTRY_VERIFY2_WITH_TIMEOUT(picture->hasRenderContext(), context, test::kPlayerWaitMs);
        auto answered = std::make_shared<bool>(false);
        startReportingFailure(
            [](MpvEngine &player, QUrl url, std::shared_ptr<bool> done) -> QCoro::Task<void> {
                try {
                    co_await player.setSubtitleUri(url, QStringLiteral("fa"));
                } catch (const PlaybackEngineException &) {
                    // Refused: answered all the same.
                }
                *done = true;
            }(engine, subtitle, answered),
            QStringLiteral("adding the subtitle"));
        const int asked = server.count("/fa.srt");
        QTRY_VERIFY2_WITH_TIMEOUT(server.count("/fa.srt") > asked, context, test::kPlayerWaitMs);

        overlayController.close();
        QVERIFY2(!overlay->videoSurface() && picture && !picture->isVisible(), context);
        // Every other round the player opens again while libmpv is still busy.
        const bool reopenAtOnce = round % 2 == 1;
        if (reopenAtOnce)
            test::runTask(overlayController.open());
        server.releaseHeld();
        QTRY_VERIFY2_WITH_TIMEOUT(*answered, context, test::kPlayerWaitMs);
        if (!reopenAtOnce) {
            // libmpv let go of the output; the picture kept its render context.
            QTRY_COMPARE_WITH_TIMEOUT(engine.readProperty("vo"), std::optional(QStringLiteral("null")), test::kPlayerWaitMs);
            QVERIFY2(picture && picture->hasRenderContext(), context);
            test::runTask(overlayController.open());
        }
        QTRY_COMPARE_WITH_TIMEOUT(engine.readProperty("vo"), std::optional(QStringLiteral("libmpv")), test::kPlayerWaitMs);
        QCOMPARE(overlay->findChildren<MpvVideoView *>().size(), 1);
    }
    // The picture shows the film again, with the subtitle added last.
    env.clock.advance(3s);
    QTRY_VERIFY_WITH_TIMEOUT(test::showsThePattern(picture), test::kPlayerWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(test::displayShowsThePattern(picture), test::kPlayerWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(overlay->videoSurface()->subtitleLine()->text(), QStringLiteral("Salam"), test::kPlayerWaitMs);
    delete overlay;
    delete controller;
}

QTEST_MAIN(TestPlayerCloseWhileBusy)
#include "tst_player_close_while_busy.moc"
