// test-needs: display mpv
// test-runs: long
// The picture of the real engine: libmpv (no sound card) plays an ffmpeg-made picture,
// red on the left and blue on the right, into the surface through the render API, on
// either path (OpenGL into a GL widget, software into an image). And
// the decode notices over it, from the real player's decode health, and the full player
// over a song, which repaints no more than its time changes.
#include "core/playback/decode/DecodeHealthMonitor.h"
#include "core/playback/decode/DecodeStepDownCoordinator.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerOverlayController.h"
#include "features/player/controllers/ControllerDecodeNotices.h"
#include "features/player/widgets/notices/DecodeStruggleBanner.h"
#include "features/player/widgets/video/GlVideoPicture.h"
#include "features/player/widgets/bodies/PlayerBodies.h"
#include "features/player/widgets/bodies/PlayerOverlay.h"
#include "features/player/widgets/video/SoftwareVideoPicture.h"
#include "features/player/widgets/bodies/VideoPlayerSurface.h"
#include "features/player/widgets/video/VideoSubtitleLine.h"
#include "HeadlessMpv.h"
#include "MediaFixtures.h"
#include "PatternFilm.h"
#include "PlaybackEnvironment.h"
#include "VideoPaths.h"
#include "Screenshots.h"

#include <QApplication>
#include <QHash>
#include <QOpenGLWidget>
#include <QPointer>
#include <QProcess>
#include <QResizeEvent>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

using test::kPlayerWaitMs;
using test::patternMovie;
using test::playAndOpenOverlay;
using test::showsThePattern;

// The sizes a widget is given, in turn.
class ResizeRecorder : public QObject {
public:
    explicit ResizeRecorder(QWidget *widget) { widget->installEventFilter(this); }
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            sizes << static_cast<QResizeEvent *>(event)->size();
        return false;
    }
};

}

class TestVideoPlayerSurface : public QObject {
    Q_OBJECT
private slots:
    void pictureShowsThePattern_data() { test::addVideoPathRows(); }
    void pictureShowsThePattern();
    void pictureAtDevicePixelRatioTwo();
    void struggleNoticeFromTheRealPlayer();
    void songRepaintsOnlyAsItsSecondsPass();
};

void TestVideoPlayerSurface::pictureShowsThePattern()
{
    QFETCH(QByteArray, path);
    const test::ScopedVideoPath forced(path);
    test::MediaFixtures media;
    const QString file = media.twoColourVideo();
    QVERIFY(!file.isEmpty());
    test::PlaybackEnvironment env;
    const MediaItem item = patternMovie(QStringLiteral("pattern"), QStringLiteral("Pattern"), file);
    env.catalogue.append(item);
    auto *controller = new PlaybackController(PlaybackController::Setup{
        .engine = std::make_unique<MpvEngine>(test::headlessMpvOptions()), .initialItems = QList{item}});
    PlayerOverlayController overlayController(controller);
    PlayerOverlay *overlay = playAndOpenOverlay(controller, overlayController, item);
    QVERIFY(overlay);
    // The controls hide after 3 s of the test's clock.
    env.clock.advance(3s);
    VideoPlayerSurface *surface = overlay->videoSurface();
    QVERIFY(surface && surface->picture());
    if (path == "software") {
        QVERIFY(qobject_cast<SoftwareVideoPicture *>(surface->picture()));
        // No GL widget anywhere: Qt then puts the window together without OpenGL.
        QCOMPARE(overlay->findChildren<QOpenGLWidget *>().size(), 0);
    } else {
        QVERIFY(qobject_cast<GlVideoPicture *>(surface->picture()));
    }
    const qreal ratio = qEnvironmentVariableIntValue("ZEL_EXPECT_RATIO") > 0 ? qEnvironmentVariableIntValue("ZEL_EXPECT_RATIO") : 1;
    QCOMPARE(surface->picture()->devicePixelRatioF(), ratio);
    QTRY_VERIFY_WITH_TIMEOUT(showsThePattern(surface->picture()), kPlayerWaitMs);
    if (ratio == 1)
        QTRY_VERIFY_WITH_TIMEOUT(test::displayShowsThePattern(surface->picture()), kPlayerWaitMs);
    QCOMPARE(surface->picture()->grabFrame().size(), surface->picture()->size() * ratio);

    // Frames come on the film's time, 25 a second, each drawn once: no drawing in a loop,
    // and the chrome's repaints reuse the frame drawn.
    const int shownBefore = surface->picture()->framesShown();
    const auto playedFrom = controller->position();
    QTRY_VERIFY_WITH_TIMEOUT(controller->position() >= playedFrom + 2s, kPlayerWaitMs);
    const auto played = std::chrono::duration_cast<std::chrono::milliseconds>(controller->position() - playedFrom);
    QVERIFY2(surface->picture()->framesShown() - shownBefore <= played.count() * 25 / 1000 + 3,
             qPrintable(QStringLiteral("%1 frames in %2 ms").arg(surface->picture()->framesShown() - shownBefore).arg(played.count())));
    QVERIFY(surface->picture()->framesShown() > shownBefore);

    // Subtitles: libmpv's text drawn in our own look over the picture, libmpv drawing none.
    test::runTask(controller->engine().setSubtitle(QStringLiteral("WEBVTT\n\n00:00:00.000 --> 01:00:00.000\nHello there\n")));
    QTRY_COMPARE_WITH_TIMEOUT(surface->subtitleLine()->text(), QStringLiteral("Hello there"), kPlayerWaitMs);
    QCOMPARE(static_cast<MpvEngine &>(controller->engine()).readProperty("sub-visibility"), std::optional(QStringLiteral("no")));
    QVERIFY(surface->subtitleLine()->isVisible());
    if (ratio == 1)
        QVERIFY(zel::test::writeScreenshot(surface->grab(), QStringLiteral("player-video-subtitle.png")));

    overlay->resize(800, 450);
    QTRY_VERIFY_WITH_TIMEOUT(showsThePattern(surface->picture()), kPlayerWaitMs);

    // Collapsing mid-play hides the picture and gives libmpv back its null output; the
    // player plays on without a picture.
    QVERIFY(controller->isPlaying());
    const QPointer<VideoPicture> picture = surface->picture();
    overlayController.close();
    QVERIFY(!overlay->videoSurface());
    const int shownWhenClosed = picture->framesShown();
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<MpvEngine &>(controller->engine()).readProperty("vo"),
                              std::optional(QStringLiteral("null")), kPlayerWaitMs);
    QVERIFY(picture && !picture->isVisible() && picture->hasRenderContext());
    if (!controller->isPlaying())
        controller->toggle();
    const auto before = controller->position();
    QTRY_VERIFY_WITH_TIMEOUT(controller->position() > before + 100ms, kPlayerWaitMs);
    // Hidden, it draws nothing while the film goes on.
    QCOMPARE(picture->framesShown(), shownWhenClosed);
    // Opening again shows the same picture, its render context kept, and at the size it
    // had: a new size would make its framebuffer again. The new surface first shows at a
    // provisional size, before its layout places it; the picture must not follow that.
    const ResizeRecorder resizes(picture);
    test::runTask(overlayController.open());
    QVERIFY(overlay->videoSurface());
    QCOMPARE(overlay->videoSurface()->picture(), picture.data());
    QTRY_COMPARE(overlay->videoSurface()->size(), QSize(800, 450));
    QCOMPARE(picture->size(), QSize(800, 450));
    QCOMPARE(resizes.sizes, QList<QSize>());
    env.clock.advance(3s);
    QTRY_VERIFY_WITH_TIMEOUT(showsThePattern(picture), kPlayerWaitMs);
    // And the window shows it, not only the picture's buffer.
    QTRY_VERIFY_WITH_TIMEOUT(test::displayShowsThePattern(picture), kPlayerWaitMs);
    delete overlay;
    delete controller;
}

void TestVideoPlayerSurface::pictureAtDevicePixelRatioTwo()
{
    if (qEnvironmentVariableIsSet("ZEL_EXPECT_RATIO"))
        QSKIP("runs in the child");
    // The ratio is fixed when the application starts: the check runs again in a child.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    environment.insert(QStringLiteral("ZEL_EXPECT_RATIO"), QStringLiteral("2"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                zel::test::ownTestArguments({QStringLiteral("pictureShowsThePattern")}));
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitCode(), 0);
}

void TestVideoPlayerSurface::struggleNoticeFromTheRealPlayer()
{
    test::MediaFixtures media;
    const QString file = media.twoColourVideo();
    QVERIFY(!file.isEmpty());
    test::PlaybackEnvironment env;
    const MediaItem item = patternMovie(QStringLiteral("struggling"), QStringLiteral("Struggling"), file);
    env.catalogue.append(item);
    // The file says 100 frames a second while its 25 a second decode: libmpv's own
    // statistics then read as a device that cannot keep up.
    QList<MpvEngine::Option> options = test::headlessMpvOptions();
    options.append(MpvEngine::Option{"fps", "100"});
    auto *controller = new PlaybackController(
        PlaybackController::Setup{.engine = std::make_unique<MpvEngine>(options), .initialItems = QList{item}});
    PlayerOverlayController overlayController(controller);
    PlayerOverlay *overlay = playAndOpenOverlay(controller, overlayController, item);
    QVERIFY(overlay);
    auto *notices = overlay->findChild<ControllerDecodeNotices *>();
    QVERIFY(notices);
    QVERIFY(controller->decodeStepDown().isMonitoring());
    QVERIFY(!overlay->decodeNotice());

    // A baseline and three bad windows, each after real playing time.
    for (int window = 0; window <= DecodeHealthMonitor::badWindowsToStruggle; ++window) {
        const auto before = controller->position();
        QTRY_VERIFY_WITH_TIMEOUT(controller->position() > before + 400ms, kPlayerWaitMs);
        env.clock.advance(DecodeHealthMonitor::startupInterval);
    }
    // Nothing lighter to step down to (the item has one stream): the struggle notice,
    // for this item, without "Try a lower quality".
    QVERIFY(controller->decodeStruggleNotice());
    QVERIFY(notices->struggleItem());
    QCOMPARE(notices->struggleItem()->id(), item.id());
    QVERIFY(!notices->stepDownQuality());
    QVERIFY(!notices->canTryLowerQuality());
    auto *banner = qobject_cast<DecodeStruggleBanner *>(overlay->decodeNotice());
    QVERIFY(banner);
    QVERIFY(!banner->lowerQualityButton());
    // Dismissing it goes to the player's coordinator.
    QTest::mouseClick(banner->findChild<QWidget *>(QStringLiteral("decode-struggle-dismiss")), Qt::LeftButton);
    QVERIFY(!controller->decodeStruggleNotice());
    QTRY_VERIFY(!overlay->decodeNotice());
    delete overlay;
    delete controller;
}

// The paint events of every widget in the tree under a root, by widget.
class TreePaints : public QObject {
public:
    explicit TreePaints(QWidget *root) : m_root(root) { qApp->installEventFilter(this); }
    ~TreePaints() override { qApp->removeEventFilter(this); }
    QHash<QString, int> byWidget;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget && (widget == m_root || m_root->isAncestorOf(widget)))
            ++byWidget[QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName()];
        return false;
    }

private:
    QWidget *m_root;
};

void TestVideoPlayerSurface::songRepaintsOnlyAsItsSecondsPass()
{
    // The real engine reports the position many times a second; while the song plays on
    // and nothing else changes, each part of the full player repaints at most once per
    // second of the song (the seek bar's filled part moves with the elapsed second).
    test::MediaFixtures media;
    const QString file = media.longAudioFile();
    QVERIFY(!file.isEmpty());
    test::PlaybackEnvironment env;
    const MediaItem song(MediaItem::Fields{
        .id = QStringLiteral("tone"),
        .title = QStringLiteral("Tone"),
        .kind = MediaKind::song,
        .source = MediaSource(QUrl::fromLocalFile(file), std::nullopt, 60s),
    });
    env.catalogue.append(song);
    auto *controller = new PlaybackController(PlaybackController::Setup{
        .engine = std::make_unique<MpvEngine>(test::headlessMpvOptions()), .initialItems = QList{song}});
    PlayerOverlayController overlayController(controller);
    PlayerOverlay *overlay = playAndOpenOverlay(controller, overlayController, song);
    QVERIFY(overlay);
    QVERIFY(overlay->audioBody());
    // What the opening drew is done once a report has been shown after it.
    int reports = 0;
    connect(&controller->engine().positionListenable(), &ChangeNotifier::changed, this, [&] { ++reports; });
    QTRY_VERIFY_WITH_TIMEOUT(reports > 0, kPlayerWaitMs);
    QCoreApplication::processEvents();

    TreePaints paints(overlay);
    reports = 0;
    const auto from = std::chrono::floor<std::chrono::seconds>(controller->position());
    QTRY_VERIFY_WITH_TIMEOUT(reports >= 30 && controller->position() >= from + 3s, kPlayerWaitMs * 2);
    QCoreApplication::processEvents();
    const auto secondsPassed = std::chrono::floor<std::chrono::seconds>(controller->position()) - from;
    QVERIFY(controller->isPlaying());
    QVERIFY(!paints.byWidget.isEmpty()); // the bar did move
    for (auto painted = paints.byWidget.cbegin(); painted != paints.byWidget.cend(); ++painted)
        QVERIFY2(painted.value() <= secondsPassed.count() + 1,
                 qPrintable(QStringLiteral("%1 painted %2 times in %3 s of %4 reports")
                                .arg(painted.key())
                                .arg(painted.value())
                                .arg(secondsPassed.count())
                                .arg(reports)));
    delete overlay;
    delete controller;
}

QTEST_MAIN(TestVideoPlayerSurface)
#include "tst_video_player_surface.moc"
