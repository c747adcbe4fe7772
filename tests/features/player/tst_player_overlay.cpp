// The full player over the simulated engine: which body shows, the controls' hiding
// and waking, and the keys.
#include "PlayerFixture.h"
#include "Screenshots.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/focus/MediaFocusable.h"
#include "core/widgets/AppIconButton.h"
#include "l10n/AppLocalizations.h"
#include "features/player/FocusableSeekBar.h"
#include "features/player/LyricsPanel.h"
#include "features/player/PlayerBodies.h"
#include "features/player/PlayerControlBar.h"
#include "features/player/PlaybackErrorBanner.h"
#include "features/player/PlayerOverlay.h"
#include "features/player/SliderMenuSheet.h"
#include "platform/glass/GlassSlider.h"
#include "features/player/TransportRow.h"
#include "features/player/VideoPlayerSurface.h"

#include <QApplication>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

template<typename T = QWidget>
T *anyWidget(const QString &name)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            if (auto *typed = qobject_cast<T *>(widget))
                return typed;
    }
    return nullptr;
}

// The overlay in a window of its own, expanded, on a playing item.
struct OverlayWindow {
    test::PlayerFixture fixture;
    PlayerOverlay *overlay = nullptr;

    explicit OverlayWindow(const MediaItem &item, const QString &language = QStringLiteral("en"))
        : fixture(language)
    {
        fixture.play(item);
        test::runTask(fixture.overlay.open());
        overlay = new PlayerOverlay(&fixture.controller, &fixture.overlay);
        overlay->resize(960, 540);
        overlay->show();
        QApplication::setActiveWindow(overlay);
        overlay->activateWindow();
    }
    ~OverlayWindow() { delete overlay; }

    VideoPlayerSurface *surface() const { return overlay->videoSurface(); }
    void hideControls() { fixture.env.clock.advance(3s); }
};

}

class TestPlayerOverlay : public QObject {
    Q_OBJECT
private slots:
    void bodyFollowsTheKind_data();
    void bodyFollowsTheKind();
    void controlsHideAndNoHiddenControlKeepsFocus();
    void keysWhileHidden_data();
    void keysWhileHidden();
    void fullscreenAndMuteKeysActOnceWhileVisible();
    void arrowsMoveTheSeekBarTenSeconds_data() { test::addLanguageRows(); }
    void arrowsMoveTheSeekBarTenSeconds();
    void dpadWalksTheTransportRow();
    void wakingReturnsToTheLastControl();
    void lyricsFollowTheSong();
    void overflowMenuAndSpeedSheet();
    void speedSheetFromTheOverflowMenu();
    void errorBannerUntilDismissed();
    void screenshots_data() { test::addLanguageRows(); }
    void screenshots();
};

void TestPlayerOverlay::bodyFollowsTheKind_data()
{
    QTest::addColumn<MediaKind>("kind");
    QTest::addColumn<bool>("video");
    QTest::newRow("movie") << MediaKind::movie << true;
    QTest::newRow("series") << MediaKind::series << true;
    QTest::newRow("song") << MediaKind::song << false;
    QTest::newRow("podcast") << MediaKind::podcast << false;
}

void TestPlayerOverlay::bodyFollowsTheKind()
{
    QFETCH(MediaKind, kind);
    QFETCH(bool, video);
    OverlayWindow w(test::playerTestItem(QStringLiteral("x"), kind, 600s));
    QCOMPARE(w.surface() != nullptr, video);
    QCOMPARE(w.overlay->audioBody() != nullptr, !video);
    // A song never offers skips or stop; films never offer previous or next.
    const TransportRow *row = video ? w.surface()->transportRow() : w.overlay->audioBody()->transportRow();
    QCOMPARE(row->button(QStringLiteral("rewind")) != nullptr, kind != MediaKind::song);
    QCOMPARE(row->button(QStringLiteral("stop")) != nullptr, video);
    QCOMPARE(row->button(QStringLiteral("next")) != nullptr, kind == MediaKind::song || kind == MediaKind::podcast);
    QCOMPARE(row->button(QStringLiteral("repeat")) != nullptr, kind == MediaKind::song);
}

void TestPlayerOverlay::controlsHideAndNoHiddenControlKeepsFocus()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    AppIconButton *play = w.surface()->transportRow()->button(QStringLiteral("play-pause"));
    play->setFocus(Qt::TabFocusReason);
    w.fixture.env.clock.advance(2s);
    QVERIFY(w.surface()->controlsVisible());
    // A key inside the player restarts the 3 s.
    QTest::keyClick(play, Qt::Key_Shift);
    w.fixture.env.clock.advance(2s);
    QVERIFY(w.surface()->controlsVisible());
    w.fixture.env.clock.advance(1s);
    QVERIFY(!w.surface()->controlsVisible());
    QCOMPARE(QApplication::focusWidget(), w.surface());
}

void TestPlayerOverlay::keysWhileHidden_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("wakes");
    QTest::addColumn<bool>("collapses");
    QTest::addColumn<bool>("stillPlaying");
    QTest::newRow("space wakes and is consumed") << int(Qt::Key_Space) << true << false << true;
    QTest::newRow("enter wakes and is consumed") << int(Qt::Key_Return) << true << false << true;
    QTest::newRow("a letter wakes") << int(Qt::Key_A) << true << false << true;
    // Collapsing pauses a film (the overlay controller's rule).
    QTest::newRow("escape reaches the overlay") << int(Qt::Key_Escape) << false << true << false;
}

void TestPlayerOverlay::keysWhileHidden()
{
    QFETCH(int, key);
    QFETCH(bool, wakes);
    QFETCH(bool, collapses);
    QFETCH(bool, stillPlaying);
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    w.hideControls();
    QVERIFY(!w.surface()->controlsVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(!w.fixture.overlay.expanded(), collapses);
    // A collapsed player has no picture left to wake.
    QCOMPARE(w.surface() && w.surface()->controlsVisible(), wakes);
    QCOMPARE(w.fixture.controller.isPlaying(), stillPlaying);
}

void TestPlayerOverlay::fullscreenAndMuteKeysActOnceWhileVisible()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    AppIconButton *play = w.surface()->transportRow()->button(QStringLiteral("play-pause"));
    play->setFocus(Qt::TabFocusReason);
    QTest::keyClick(play, Qt::Key_M);
    QVERIFY(w.fixture.controller.isMuted());
    QTest::keyClick(play, Qt::Key_F);
    QVERIFY(w.surface()->isFullscreen());
    // Hidden, they wake the controls and still act, once.
    w.hideControls();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M);
    QVERIFY(w.surface()->controlsVisible());
    QVERIFY(!w.fixture.controller.isMuted());
    w.hideControls();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F);
    QVERIFY(!w.surface()->isFullscreen());
    QVERIFY(w.fixture.controller.isPlaying());
}

void TestPlayerOverlay::arrowsMoveTheSeekBarTenSeconds()
{
    QFETCH(QString, language);
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 2h), language);
    w.fixture.controller.seek(0.5);
    const auto start = w.fixture.controller.position();
    FocusableSeekBar *bar = w.surface()->seekBar();
    bar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(std::chrono::round<std::chrono::seconds>(w.fixture.controller.position() - start), 10s);
    QTest::keyClick(bar, Qt::Key_Left);
    QTest::keyClick(bar, Qt::Key_Left);
    QCOMPARE(std::chrono::round<std::chrono::seconds>(w.fixture.controller.position() - start), -10s);
    QCOMPARE(QApplication::focusWidget(), bar);
}

void TestPlayerOverlay::dpadWalksTheTransportRow()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("pod"), MediaKind::podcast, 600s));
    w.fixture.controller.seek(0.5);
    const TransportRow *row = w.overlay->audioBody()->transportRow();
    row->button(QStringLiteral("play-pause"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), row->button(QStringLiteral("forward")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), row->button(QStringLiteral("rewind")));
    // Select activates the focused control.
    const auto before = w.fixture.controller.position();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(w.fixture.controller.position() < before);
}

void TestPlayerOverlay::wakingReturnsToTheLastControl()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    AppIconButton *forward = w.surface()->transportRow()->button(QStringLiteral("forward"));
    forward->setFocus(Qt::TabFocusReason);
    w.hideControls();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTRY_COMPARE(QApplication::focusWidget(), forward);
}

void TestPlayerOverlay::lyricsFollowTheSong()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("sg1"), MediaKind::song, 120s));
    AudioPlayerBody *body = w.overlay->audioBody();
    auto *action = body->topBar()->findChild<AppIconButton *>(QStringLiteral("player-bar-lyrics"));
    QVERIFY(action);
    QCOMPARE(action->label(), QStringLiteral("Show lyrics"));
    QTest::mouseClick(action, Qt::LeftButton);
    LyricsPanel *panel = body->lyricsPanel();
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(panel->activeIndex(), 0); // "[00:00.00]" has started
    w.fixture.controller.seek(20.0 / 120);
    QCoreApplication::processEvents();
    QCOMPARE(panel->activeIndex(), 4); // 19.8 s
    // Selecting a line seeks to it.
    panel->row(7)->activate();
    QCOMPARE(std::chrono::round<std::chrono::milliseconds>(w.fixture.controller.position()), 31200ms);
    // Another song without lyrics: no action, no panel.
    w.fixture.play(test::playerTestItem(QStringLiteral("song2"), MediaKind::song, 120s));
    QCoreApplication::processEvents();
    QVERIFY(!w.overlay->audioBody()->lyricsPanel());
    QVERIFY(!w.overlay->audioBody()->topBar()->findChild<AppIconButton *>(QStringLiteral("player-bar-lyrics")));
}

void TestPlayerOverlay::overflowMenuAndSpeedSheet()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    PlayerControlBar *bar = w.surface()->topBar();
    QStringList inBar;
    for (const PlayerBarAction &action : bar->split().bar)
        inBar.append(action.id);
    QCOMPARE(inBar, (QStringList{"mute", "fullscreen"}));
    AppIconButton *trigger = bar->overflowButton();
    trigger->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(trigger, Qt::LeftButton);
    QTRY_VERIFY(anyWidget(QStringLiteral("player-menu-speed")));
    QVERIFY(anyWidget(QStringLiteral("player-menu-volume")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!anyWidget(QStringLiteral("player-menu-speed")));
    QTRY_COMPARE(QApplication::focusWidget(), trigger);
    QVERIFY(w.fixture.overlay.expanded());
}

void TestPlayerOverlay::speedSheetFromTheOverflowMenu()
{
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    QTest::mouseClick(w.surface()->topBar()->overflowButton(), Qt::LeftButton);
    QTRY_VERIFY(anyWidget(QStringLiteral("player-menu-speed")));
    QTest::mouseClick(anyWidget(QStringLiteral("player-menu-speed")), Qt::LeftButton);
    QTRY_VERIFY(anyWidget<SliderMenuSheet>(QStringLiteral("slider-menu-sheet")));
    SliderMenuSheet *sheet = anyWidget<SliderMenuSheet>(QStringLiteral("slider-menu-sheet"));
    QCOMPARE(sheet->shownValue(), appLocalizations().speedMenuValue(1.0));
    // The speed lands on steps of 0.25 and follows the thumb at once.
    sheet->slider()->setFocus();
    QTest::keyClick(sheet->slider(), Qt::Key_Right);
    QCOMPARE(w.fixture.controller.speed(), 1.25);
    QCOMPARE(sheet->shownValue(), QStringLiteral("1.25x"));
}

void TestPlayerOverlay::errorBannerUntilDismissed()
{
    // An item without a stream that the catalogue does not know fails to load.
    const MediaItem broken(MediaItem::Fields{.id = QStringLiteral("broken"), .title = QStringLiteral("Broken"),
                                             .kind = MediaKind::movie});
    OverlayWindow w(test::playerTestItem(QStringLiteral("mv"), MediaKind::movie, 600s));
    PlaybackErrorBanner *banner = w.overlay->errorBanner();
    QVERIFY(!banner->isVisible());
    const PlayRequest request = w.fixture.controller.beginPlayRequest(broken);
    test::runTask(w.fixture.controller.playAll({broken}, request));
    QCoreApplication::processEvents();
    QVERIFY(w.fixture.controller.errorMessage());
    QVERIFY(banner->isVisible());
    QTest::mouseClick(banner->findChild<QWidget *>(QStringLiteral("playback-error-dismiss")), Qt::LeftButton);
    QVERIFY(!banner->isVisible());
    // Another item failing is a new error: it shows again, never busy.
    const MediaItem alsoBroken(MediaItem::Fields{.id = QStringLiteral("broken2"), .title = QStringLiteral("Broken too"),
                                                 .kind = MediaKind::movie});
    const PlayRequest again = w.fixture.controller.beginPlayRequest(alsoBroken);
    test::runTask(w.fixture.controller.playAll({alsoBroken}, again));
    QCoreApplication::processEvents();
    QVERIFY(banner->isVisible());
    QVERIFY(!banner->isRetrying());
}

void TestPlayerOverlay::screenshots()
{
    QFETCH(QString, language);
    for (const MediaItem &item : {test::playerTestItem(QStringLiteral("movie"), MediaKind::movie, 2h),
                                  test::playerTestItem(QStringLiteral("sg1"), MediaKind::song, 200s)}) {
        OverlayWindow w(item, language);
        w.fixture.controller.seek(0.2);
        if (AudioPlayerBody *body = w.overlay->audioBody())
            QTest::mouseClick(body->topBar()->findChild<AppIconButton *>(QStringLiteral("player-bar-lyrics")), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(w.overlay->grab().save(test::screenshotPath(QStringLiteral("player-%1-%2.png").arg(item.id(), language))));
    }
}

QTEST_MAIN(TestPlayerOverlay)
#include "tst_player_overlay.moc"
