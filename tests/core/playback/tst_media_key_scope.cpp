// The keyboard's media keys around the application: which keys they are, how far they
// skip per kind, and when the scope lets them drive the real controller.
#include "FakeClock.h"
#include "RunTask.h"
#include "ScopedPreferences.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/engine/SimulatedEngine.h"
#include "core/playback/session/MediaKeyScope.h"
#include "core/settings/SettingsService.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// These keys have no text, which QTest::keyClick insists on.
void pressMediaKey(QWidget *widget, Qt::Key key)
{
    // Both events are delivered before the call returns, so a test can check the controller on the
    // next line without waiting.
    QTest::sendKeyEvent(QTest::Press, widget, key, QString(), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, key, QString(), Qt::NoModifier);
}

}

class MediaKeyScopeTest : public QObject {
    Q_OBJECT
private slots:
    void mediaKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("media");
        QTest::newRow("play/pause") << int(Qt::Key_MediaTogglePlayPause) << true;
        QTest::newRow("fast-forward") << int(Qt::Key_AudioForward) << true;
        QTest::newRow("rewind") << int(Qt::Key_AudioRewind) << true;
        // Qt counts this as a media key too, but the scope leaves it alone: only play/pause,
        // fast-forward and rewind are its own.
        QTest::newRow("next track") << int(Qt::Key_MediaNext) << false;
        QTest::newRow("space") << int(Qt::Key_Space) << false;
    }
    void mediaKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, media);
        QCOMPARE(isMediaKey(key), media);
    }

    void skips_data()
    {
        QTest::addColumn<MediaKind>("kind");
        QTest::addColumn<qint64>("forward");
        QTest::addColumn<qint64>("back");
        // Podcasts are the one kind here whose two skips differ, which is why the controller test
        // below uses one: a swapped direction would show.
        QTest::newRow("podcast") << MediaKind::podcast << qint64(30) << qint64(15);
        QTest::newRow("movie") << MediaKind::movie << qint64(15) << qint64(15);
        QTest::newRow("series") << MediaKind::series << qint64(15) << qint64(15);
        QTest::newRow("song") << MediaKind::song << qint64(10) << qint64(10);
    }
    void skips()
    {
        QFETCH(MediaKind, kind);
        QFETCH(qint64, forward);
        QFETCH(qint64, back);
        // count() compares bare numbers, so the unit matters: these are seconds, as the jump from
        // 60s to 90s in the controller test bears out.
        QCOMPARE(mediaKeySkip(kind, MediaKeyCommand::fastForward).count(), forward);
        QCOMPARE(mediaKeySkip(kind, MediaKeyCommand::rewind).count(), back);
    }

    // Off as created; on, the keys act unless a text field has the focus.
    void keysDriveThePlayerOnlyWhenAllowed_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<bool>("acts");
        QTest::newRow("off as created") << false << false << false;
        QTest::newRow("on") << true << false << true;
        QTest::newRow("on, while typing") << true << true << false;
    }
    void keysDriveThePlayerOnlyWhenAllowed()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, typing);
        QFETCH(bool, acts);
        // Playback time comes from this clock, so the position stands still between key presses
        // however long the window takes to appear.
        test::FakeClock clock;
        test::ScopedStores stores;
        SettingsService settings;
        // The settings are loaded from the scoped store before they are installed for the
        // application, so nothing reads them half loaded.
        test::runTask(settings.hydrate(stores.preferences));
        setAppSettings(&settings);
        // At 600 seconds long, the item leaves room on both sides of the 60 second mark, so
        // neither skip is cut off at an end.
        const MediaItem item(MediaItem::Fields{
            .id = QStringLiteral("p"),
            .title = QStringLiteral("p"),
            .kind = MediaKind::podcast,
            .source = MediaSource(QUrl(QStringLiteral("http://media.test/p")), std::nullopt, 600s),
        });
        PlaybackController controller(
            PlaybackController::Setup{.engine = std::make_unique<SimulatedEngine>(), .initialItems = QList{item}});
        const PlayRequest request = controller.beginPlayRequest(item);
        test::runTask(controller.playAll({item}, request));
        // Playback has begun, so moving the clock puts the position at 60s at once, the starting
        // point for the checks below.
        clock.advance(60s);

        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *button = new QPushButton(QStringLiteral("Play"));
        auto *field = new QLineEdit;
        // Adding to the layout makes the button and the field children of content, which deletes
        // them along with itself.
        layout->addWidget(button);
        layout->addWidget(field);
        // The scope is declared after the controller and so destroyed first; its lambda never
        // outlives the controller it returns.
        MediaKeyScope scope(content, [&controller]() -> PlaybackController & { return controller; });
        scope.setActionEnabled(enabled);
        scope.show();
        QApplication::setActiveWindow(&scope);
        // A widget only receives keyboard focus in an active window, so focus is set after this
        // wait. Without it the typing row might not have the field focused.
        QVERIFY(QTest::qWaitForWindowActive(&scope));
        QWidget *focus = typing ? static_cast<QWidget *>(field) : button;
        focus->setFocus();

        // The key goes to the focused widget, not to the scope, as it would from a keyboard. When
        // the keys act, 60s + 30s gives 90s, and the rewind then takes 15s off to reach 75s;
        // otherwise the position stays at 60s.
        pressMediaKey(focus, Qt::Key_AudioForward);
        QCOMPARE(controller.position(), PlaybackController::Duration(acts ? 90s : 60s));
        pressMediaKey(focus, Qt::Key_AudioRewind);
        QCOMPARE(controller.position(), PlaybackController::Duration(acts ? 75s : 60s));
        pressMediaKey(focus, Qt::Key_MediaTogglePlayPause);
        // The item has been playing since playAll, so one toggle pauses it. Still playing
        // therefore means the key was ignored.
        QCOMPARE(controller.isPlaying(), !acts);
        setAppSettings(nullptr);
    }
};

QTEST_MAIN(MediaKeyScopeTest)
#include "tst_media_key_scope.moc"
