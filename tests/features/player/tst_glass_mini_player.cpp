/*
 * Tests the mini player pill on its own, with its state set through its inputs and its three
 * actions counted instead of carried out. Each test makes a PlayerFixture before the window, which
 * sets the language and supplies the clock that the long press is timed by. The fixture's
 * controller does not drive the pill. Mouse and key events go in, and the counters, the close
 * button and the dialog show what came of them.
 */
#include "core/focus/MediaFocusable.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/media/ArtworkImage.h"
#include "features/player/widgets/bodies/GlassMiniPlayer.h"
#include "platform/glass/surfaces/GlassDialog.h"
#include "PlayerFixture.h"
#include "Screenshots.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace zel;

namespace {

// A pill in a window, with counters for the three actions.
struct MiniPlayerWindow {
    QWidget window;
    GlassMiniPlayer *mini;
    int opened = 0;
    int toggled = 0;
    int closed = 0;

    explicit MiniPlayerWindow(bool playing = true, bool buffering = false, bool closeAlwaysVisible = false)
    {
        mini = new GlassMiniPlayer(inputs(playing, buffering, closeAlwaysVisible), &window);
        window.resize(400, 200);
        // The height is asked of the pill itself, so it has to exist first. Starting at 100 leaves
        // room above for another widget, which the focus test uses.
        mini->setGeometry(0, 100, 400, GlassMiniPlayer::heightOf(mini));
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // The callbacks keep a pointer to this object, so it must not be copied or moved once the pill
    // is built.
    GlassMiniPlayerInputs inputs(bool playing, bool buffering, bool closeAlwaysVisible)
    {
        GlassMiniPlayerInputs in{test::playerTestItem(QStringLiteral("mv1"), MediaKind::movie, std::chrono::seconds(60))};
        in.playing = playing;
        in.buffering = buffering;
        in.closeAlwaysVisible = closeAlwaysVisible;
        in.onOpen = [this] { ++opened; };
        in.onPlayPause = [this] { ++toggled; };
        in.onClose = [this] { ++closed; };
        return in;
    }
};

// Gives null while no dialog exists, so it serves both to wait for one and to wait until it is
// gone.
GlassDialog *openDialog(QWidget *window)
{
    return window->findChild<GlassDialog *>();
}

}

class TestGlassMiniPlayer : public QObject {
    Q_OBJECT
private slots:
    void buttonReadsThePlayState_data();
    void buttonReadsThePlayState();
    void closeButtonClosesAtOnce();
    void longPressAsksFirst_data();
    void longPressAsksFirst();
    void closeButtonShowsWithFocusInside();
    void clickOpensThePlayer();
    void itsPlaceholderFollowsTheKind_data();
    void itsPlaceholderFollowsTheKind();
    void screenshots_data() { test::addLanguageRows(); }
    void screenshots();
};

// Buffering wins over the play state: both pending rows expect "Buffering", whether playing or
// paused.
void TestGlassMiniPlayer::buttonReadsThePlayState_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("buffering");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("playing") << true << false << "Pause";
    QTest::newRow("paused") << false << false << "Play";
    QTest::newRow("pending while playing") << true << true << "Buffering";
    QTest::newRow("pending while paused") << false << true << "Buffering";
}

void TestGlassMiniPlayer::buttonReadsThePlayState()
{
    QFETCH(bool, playing);
    QFETCH(bool, buffering);
    QFETCH(QString, tooltip);
    test::PlayerFixture fixture;
    MiniPlayerWindow w(playing, buffering);
    QCOMPARE(w.mini->playPauseButton()->label(), tooltip);
    QTest::mouseClick(w.mini->playPauseButton(), Qt::LeftButton);
    // The button still works while buffering, and its click must not also reach the pill below and
    // open the player.
    QCOMPARE(w.toggled, 1);
    QCOMPARE(w.opened, 0);
}

// Films and series share the movie glyph, and songs and podcasts share the music note.
void TestGlassMiniPlayer::itsPlaceholderFollowsTheKind_data()
{
    QTest::addColumn<MediaKind>("kind");
    QTest::addColumn<GlassGlyph>("glyph");
    QTest::newRow("film") << MediaKind::movie << GlassGlyph::movie;
    QTest::newRow("episode") << MediaKind::series << GlassGlyph::movie;
    QTest::newRow("song") << MediaKind::song << GlassGlyph::musicNote;
    QTest::newRow("podcast") << MediaKind::podcast << GlassGlyph::musicNote;
}

void TestGlassMiniPlayer::itsPlaceholderFollowsTheKind()
{
    QFETCH(MediaKind, kind);
    QFETCH(GlassGlyph, glyph);
    test::PlayerFixture fixture;
    QWidget window;
    // Declared after the window, so it is destroyed first and leaves its parent. The other way
    // round, the window would try to delete an object on the stack.
    GlassMiniPlayer mini(GlassMiniPlayerInputs{test::playerTestItem(QStringLiteral("i1"), kind, std::chrono::seconds(60))},
                         &window);
    auto *artwork = mini.findChild<ArtworkImage *>();
    QVERIFY(artwork);
    QCOMPARE(artwork->glyph(), glyph);
}

void TestGlassMiniPlayer::closeButtonClosesAtOnce()
{
    test::PlayerFixture fixture;
    // The third argument keeps the close button visible, so it can be clicked without first moving
    // focus into the pill.
    MiniPlayerWindow w(true, false, true);
    QVERIFY(w.mini->closeButton()->isVisible());
    QTest::mouseClick(w.mini->closeButton(), Qt::LeftButton);
    QCOMPARE(w.closed, 1);
    // The button closes without a question, unlike the long press.
    QVERIFY(!openDialog(&w.window));
}

// Only the "Close" answer may close. An empty answer means that the dialog is dismissed with
// Escape, which counts as cancelling.
void TestGlassMiniPlayer::longPressAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("closed");
    QTest::newRow("close") << "Close" << 1;
    QTest::newRow("cancel") << "Cancel" << 0;
    QTest::newRow("dismissed") << "" << 0;
}

void TestGlassMiniPlayer::longPressAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(int, closed);
    test::PlayerFixture fixture;
    MiniPlayerWindow w;
    QTest::mousePress(w.mini->pill(), Qt::LeftButton, {}, QPoint(60, 20));
    // Moves the fixture's clock on by 600 ms between press and release, so the long press comes
    // due without a real wait.
    fixture.env.clock.advance(std::chrono::milliseconds(600));
    QTest::mouseRelease(w.mini->pill(), Qt::LeftButton, {}, QPoint(60, 20));
    QTRY_VERIFY(openDialog(&w.window));
    GlassDialog *dialog = openDialog(&w.window);
    // Asking must not close anything yet; the count may change only after an answer.
    QCOMPARE(w.closed, 0);
    if (answer.isEmpty()) {
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else {
        // Buttons are matched by their visible text, which works because the fixture's default
        // language is English.
        const QList<QAbstractButton *> buttons = dialog->findChildren<QAbstractButton *>();
        const auto chosen = std::find_if(buttons.begin(), buttons.end(),
                                         [&answer](QAbstractButton *b) { return b->text() == answer; });
        QVERIFY(chosen != buttons.end());
        QTest::mouseClick(*chosen, Qt::LeftButton);
    }
    // Waits until the dialog has left the window, not just been hidden, before the counter is
    // read.
    QTRY_VERIFY(!openDialog(&w.window));
    QCOMPARE(w.closed, closed);
    // The release after a long press must not count as a click on the pill.
    QCOMPARE(w.opened, 0);
}

void TestGlassMiniPlayer::closeButtonShowsWithFocusInside()
{
    test::PlayerFixture fixture;
    MiniPlayerWindow w;
    // A place for focus outside the pill. It ends at 44, well above the pill at 100.
    auto *outside = new QPushButton(QStringLiteral("Home"), &w.window);
    outside->setGeometry(0, 0, 44, 44);
    outside->show();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    outside->setFocus(Qt::TabFocusReason);
    // With closeAlwaysVisible off, the button is hidden until focus is on something inside the
    // pill, and it hides again when focus leaves.
    QVERIFY(!w.mini->closeButton()->isVisible());
    w.mini->playPauseButton()->setFocus(Qt::TabFocusReason);
    QVERIFY(w.mini->closeButton()->isVisible());
    outside->setFocus(Qt::TabFocusReason);
    QVERIFY(!w.mini->closeButton()->isVisible());
}

void TestGlassMiniPlayer::clickOpensThePlayer()
{
    test::PlayerFixture fixture;
    MiniPlayerWindow w;
    QTest::mouseClick(w.mini->pill(), Qt::LeftButton, {}, QPoint(60, 20));
    QCOMPARE(w.opened, 1);
    w.mini->pill()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.mini->pill(), Qt::Key_Return);
    // The mouse click and the Return key each add one, so 2 also shows that neither opened the
    // player twice.
    QCOMPARE(w.opened, 2);
}

void TestGlassMiniPlayer::screenshots()
{
    QFETCH(QString, language);
    test::PlayerFixture fixture(language);
    // The close button is kept visible so that the picture shows it without any focus.
    MiniPlayerWindow w(true, false, true);
    w.window.setLayoutDirection(QApplication::layoutDirection());
    QVERIFY(zel::test::writeScreenshot(w.window.grab(), QStringLiteral("mini-player-%1.png").arg(language)));
}

QTEST_MAIN(TestGlassMiniPlayer)
#include "tst_glass_mini_player.moc"
