// test-needs: display mpv
// test-runs: long
// The full player closes at once while libmpv is busy: a subtitle track is still being
// added (its file not yet answered) when the player closes, round after round. The
// picture hides and gives libmpv's output back without waiting for it, and the same
// picture, its render context kept, shows the film each time the player opens again.
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "core/utils/UncaughtErrors.h"
#include "features/player/widgets/bodies/PlayerOverlay.h"
#include "features/player/widgets/video/VideoPicture.h"
#include "features/player/widgets/bodies/VideoPlayerSurface.h"
#include "features/player/widgets/video/VideoSubtitleLine.h"
#include "HeadlessMpv.h"
#include "LoopbackServer.h"
#include "MediaFixtures.h"
#include "PatternFilm.h"
#include "PlaybackEnvironment.h"
#include "VideoPaths.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

class TestPlayerCloseWhileBusy : public QObject {
    Q_OBJECT
private slots:
    void closesAtOnceWhileASubtitleIsStillComing_data() { test::addVideoPathRows(); }
    void closesAtOnceWhileASubtitleIsStillComing();
    void pictureOutlivesItsPlayerWhileBusy_data() { test::addVideoPathRows(); }
    void pictureOutlivesItsPlayerWhileBusy();
};

namespace {

// A subtitle file on loopback that is answered only when the test says so: libmpv is
// still adding the track meanwhile.
struct HeldSubtitle {
    test::LoopbackServer server;
    QUrl url;

    HeldSubtitle()
    {
        server.route("/fa.srt", [](const test::RecordedRequest &request) {
            test::ScriptedResponse response = test::staticFileResponse(request, "1\n00:00:00,000 --> 00:10:00,000\nSalam\n");
            response.held = true;
            return response;
        });
        url = server.baseUrl().resolved(QUrl(QStringLiteral("/fa.srt")));
    }

    // Starts adding the track; true once libmpv has asked for the file. `answered`
    // turns true when the engine has answered the add, taken or refused.
    bool startAdding(MpvEngine &engine, std::shared_ptr<bool> answered)
    {
        const int asked = server.count("/fa.srt");
        startReportingFailure(
            [](MpvEngine &player, QUrl subtitle, std::shared_ptr<bool> done) -> QCoro::Task<void> {
                try {
                    co_await player.setSubtitleUri(subtitle, QStringLiteral("fa"));
                } catch (const PlaybackEngineException &) {
                    // Refused: answered all the same.
                }
                *done = true;
            }(engine, url, std::move(answered)),
            QStringLiteral("adding the subtitle"));
        return QTest::qWaitFor([&] { return server.count("/fa.srt") > asked; }, test::kPlayerWaitMs);
    }
};

// The pattern film on the real engine, and a subtitle file held back for it.
struct SubtitledFilm {
    test::MediaFixtures media;
    QString file = media.twoColourVideo();
    test::PlaybackEnvironment env;
    MediaItem item = test::patternMovie(QStringLiteral("subtitled"), QStringLiteral("Subtitled"), file);
    HeldSubtitle subtitle;
    PlaybackController *controller = nullptr;

    SubtitledFilm()
    {
        env.catalogue.append(item);
        controller = new PlaybackController(PlaybackController::Setup{
            .engine = std::make_unique<MpvEngine>(test::headlessMpvOptions()), .initialItems = QList{item}});
    }
    // The players showing it go first.
    ~SubtitledFilm() { delete controller; }
    SubtitledFilm(const SubtitledFilm &) = delete;
    SubtitledFilm &operator=(const SubtitledFilm &) = delete;

    MpvEngine &engine() const { return static_cast<MpvEngine &>(controller->engine()); }
};

}

void TestPlayerCloseWhileBusy::closesAtOnceWhileASubtitleIsStillComing()
{
    QFETCH(QByteArray, path);
    const test::ScopedVideoPath forced(path);
    // libmpv is still adding the track when the player closes, and the close must not
    // wait for it.
    SubtitledFilm film;
    QVERIFY(!film.file.isEmpty());
    MpvEngine &engine = film.engine();
    HeldSubtitle &subtitle = film.subtitle;
    PlayerOverlayController overlayController(film.controller);
    PlayerOverlay *overlay = test::playAndOpenOverlay(film.controller, overlayController, film.item);
    QVERIFY(overlay);

    QVERIFY(overlay->videoSurface() && overlay->videoSurface()->picture());
    const QPointer<VideoPicture> picture = overlay->videoSurface()->picture();
    for (int round = 1; round <= 30; ++round) {
        const QByteArray context = "round " + QByteArray::number(round);
        QVERIFY2(overlay->videoSurface() && overlay->videoSurface()->picture() == picture, context);
        QTRY_VERIFY2_WITH_TIMEOUT(picture->hasRenderContext(), context, test::kPlayerWaitMs);
        auto answered = std::make_shared<bool>(false);
        QVERIFY2(subtitle.startAdding(engine, answered), context);

        overlayController.close();
        QVERIFY2(!overlay->videoSurface() && picture && !picture->isVisible(), context);
        // Every other round the player opens again while libmpv is still busy.
        const bool reopenAtOnce = round % 2 == 1;
        if (reopenAtOnce)
            test::runTask(overlayController.open());
        subtitle.server.releaseHeld();
        QTRY_VERIFY2_WITH_TIMEOUT(*answered, context, test::kPlayerWaitMs);
        if (!reopenAtOnce) {
            // libmpv let go of the output; the picture kept its render context.
            QTRY_COMPARE_WITH_TIMEOUT(engine.readProperty("vo"), std::optional(QStringLiteral("null")), test::kPlayerWaitMs);
            QVERIFY2(picture && picture->hasRenderContext(), context);
            test::runTask(overlayController.open());
        }
        QTRY_COMPARE_WITH_TIMEOUT(engine.readProperty("vo"), std::optional(QStringLiteral("libmpv")), test::kPlayerWaitMs);
        QCOMPARE(overlay->findChildren<VideoPicture *>().size(), 1);
    }
    // The picture shows the film again, with the subtitle added last.
    film.env.clock.advance(3s);
    QTRY_VERIFY_WITH_TIMEOUT(test::showsThePattern(picture), test::kPlayerWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(test::displayShowsThePattern(picture), test::kPlayerWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(overlay->videoSurface()->subtitleLine()->text(), QStringLiteral("Salam"), test::kPlayerWaitMs);
    delete overlay;
}

void TestPlayerCloseWhileBusy::pictureOutlivesItsPlayerWhileBusy()
{
    // The player goes from a window that stays while libmpv is adding a track: its
    // picture leaves without waiting, and the next player's picture shows the film once
    // the first has let go (libmpv draws into one picture per player).
    QFETCH(QByteArray, path);
    const test::ScopedVideoPath forced(path);
    SubtitledFilm film;
    QVERIFY(!film.file.isEmpty());
    MpvEngine &engine = film.engine();
    HeldSubtitle &subtitle = film.subtitle;
    PlaybackController *controller = film.controller;
    const MediaItem &item = film.item;
    PlayerOverlayController overlayController(controller);
    test::runTask(controller->playAll({item}, controller->beginPlayRequest(item)));
    QTRY_VERIFY_WITH_TIMEOUT(controller->isPlaying() && controller->position() > 200ms, test::kPlayerWaitMs);
    test::runTask(overlayController.open());

    // Goes before the film's player: its pictures' render contexts go before libmpv's.
    auto window = std::make_unique<QWidget>();
    window->resize(640, 360);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *overlay = new PlayerOverlay(controller, &overlayController);
    layout->addWidget(overlay);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(overlay->videoSurface() && overlay->videoSurface()->picture());
    const QPointer<VideoPicture> first = overlay->videoSurface()->picture();
    QTRY_VERIFY_WITH_TIMEOUT(first->hasRenderContext() && test::showsThePattern(first), test::kPlayerWaitMs);

    auto answered = std::make_shared<bool>(false);
    QVERIFY(subtitle.startAdding(engine, answered));
    delete overlay;
    // Gone from sight at once, still holding its render context while libmpv is busy.
    QVERIFY(first && !first->isVisible() && first->window() == window.get());
    overlay = new PlayerOverlay(controller, &overlayController);
    layout->addWidget(overlay);
    QVERIFY(overlay->videoSurface() && overlay->videoSurface()->picture());
    const QPointer<VideoPicture> second = overlay->videoSurface()->picture();
    QVERIFY(second != first);
    QTRY_VERIFY_WITH_TIMEOUT(second->isVisible(), test::kPlayerWaitMs);
    // Never two render contexts at once: the new one waits while the old one is kept.
    QVERIFY(!(first && first->hasRenderContext() && second->hasRenderContext()));

    subtitle.server.releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(*answered, test::kPlayerWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!first, test::kPlayerWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(second->hasRenderContext(), test::kPlayerWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(engine.readProperty("vo"), std::optional(QStringLiteral("libmpv")), test::kPlayerWaitMs);
    film.env.clock.advance(3s);
    QTRY_VERIFY_WITH_TIMEOUT(test::showsThePattern(second), test::kPlayerWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(test::displayShowsThePattern(second), test::kPlayerWaitMs);
}

QTEST_MAIN(TestPlayerCloseWhileBusy)
#include "tst_player_close_while_busy.moc"
