// The audio session around the real controller with the simulated engine: focus
// follows playback, injected interruptions and noisy routes pause it, ducking lowers
// the engine's volume and gives it back.
#include "base/AppException.h"
#include "core/playback/engine/PlaybackEngine.h"
#include "core/playback/engine/SimulatedEngine.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/session/AudioFocusCoordinator.h"
#include "core/settings/SettingsService.h"
#include "platform/audiosession/AudioSession.h"
#include "PlaybackEnvironment.h"
#include "RunTask.h"

#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Stands in for a system audio session: records activations, may refuse to configure.
class RecordingAudioSession final : public AudioSession {
public:
    // Reads the flag at call time, so a test must set it before attaching the session.
    void configureForPlayback() override
    {
        if (refuseConfiguration)
            throw AppException(QStringLiteral("no audio device"));
    }
    // Records repeated calls too, so a comparison with the list proves the order and that no
    // activation was doubled.
    void setActive(bool active) override { activations << active; }

    bool refuseConfiguration = false;
    QList<bool> activations;
};

}

class AudioFocusTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. The controller must exist before the
    // coordinator, whose hooks are made from it, and the coordinator must exist before the
    // controller can be given a pointer to it.
    void init()
    {
        m_env = std::make_unique<test::PlaybackEnvironment>();
        const MediaItem item(MediaItem::Fields{
            .id = QStringLiteral("a"),
            .title = QStringLiteral("a"),
            .kind = MediaKind::song,
            .source = MediaSource(QUrl(QStringLiteral("http://media.test/a")), std::nullopt, 180s),
        });
        m_controller = std::make_unique<PlaybackController>(
            PlaybackController::Setup{.engine = std::make_unique<SimulatedEngine>(), .initialItems = QList{item}});
        m_session = std::make_unique<RecordingAudioSession>();
        m_focus = std::make_unique<AudioFocusCoordinator>(AudioFocusCoordinator::hooksFor(*m_controller));
        // The port is a plain pointer; ownership stays with m_focus.
        m_controller->setPorts({.audioFocus = m_focus.get()});
    }
    // The order matters: the controller holds a plain pointer to the coordinator, so it goes
    // first, then the coordinator, then the session it may be attached to, and the environment
    // last. Left to the members' own destruction, the coordinator would go before the controller
    // that points to it.
    void cleanup()
    {
        m_controller.reset();
        m_focus.reset();
        m_session.reset();
        m_env.reset();
    }

    // Each step is an event from the system or the user's toggle, followed by whether
    // the player plays afterwards. Playback starts playing.
    void interruptionsAndNoisyRoutes_data()
    {
        // Both lists run in parallel: playing[i] is the expected state after steps[i], so they
        // need the same length. For began, noisy, toggle the expected states are paused, still
        // paused, playing.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<bool>>("playing");
        QTest::newRow("an interruption pauses, its end does not resume")
            << QStringList{"began", "ended"} << QList{false, false};
        QTest::newRow("the end of an interruption does not pause") << QStringList{"ended"} << QList{true};
        QTest::newRow("a noisy route pauses") << QStringList{"noisy"} << QList{false};
        // The closing toggle shows that the player was simply paused: one press is enough to start
        // it again.
        QTest::newRow("noisy right after an interruption is ignored")
            << QStringList{"began", "noisy", "toggle"} << QList{false, false, true};
        QTest::newRow("after resuming, a noisy route pauses again")
            << QStringList{"began", "toggle", "noisy"} << QList{false, true, false};
        QTest::newRow("a second interruption while paused does nothing")
            << QStringList{"began", "began", "toggle"} << QList{false, false, true};
        QTest::newRow("paused by the user, an interruption does nothing")
            << QStringList{"toggle", "began", "toggle"} << QList{false, false, true};
    }
    void interruptionsAndNoisyRoutes()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<bool>, playing);
        // Attaching comes before the first toggle, so the session is in place when playback
        // starts.
        m_focus->attach(*m_session);
        m_controller->toggle();
        QVERIFY(m_controller->isPlaying());
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString &step = steps.at(i);
            // A word other than began, ended or noisy counts as the user's toggle.
            if (step == u"began")
                emit m_session->interrupted(AudioInterruptionPhase::began);
            else if (step == u"ended")
                emit m_session->interrupted(AudioInterruptionPhase::ended);
            else if (step == u"noisy")
                emit m_session->becomingNoisy();
            else
                m_controller->toggle();
            QVERIFY2(m_controller->isPlaying() == playing.at(i), qPrintable(QStringLiteral("after step %1").arg(i + 1)));
        }
    }

    // Starting playback activates the session, pausing and stopping deactivate it.
    void focusFollowsPlayback()
    {
        m_controller->toggle(); // before the session is configured: nothing to activate
        m_controller->toggle();
        m_focus->attach(*m_session);
        // Playback started and paused before attaching leaves no trace, and attaching while paused
        // does not activate the session by itself.
        QCOMPARE(m_session->activations, QList<bool>());
        m_controller->toggle();
        m_controller->toggle();
        m_controller->toggle();
        m_controller->stop();
        // Toggle, toggle, toggle, stop gives play, pause, play, stop, hence true, false, true,
        // false with no duplicates.
        QCOMPARE(m_session->activations, (QList<bool>{true, false, true, false}));
    }

    // A session that cannot be configured is reported once and leaves playback alone.
    void failedConfigurationLeavesPlaybackAlone()
    {
        m_session->refuseConfiguration = true;
        // The expectation has to be registered before attach logs the message, and the test fails
        // if the message does not come. The text includes the exception's type and its own
        // message.
        QTest::ignoreMessage(QtDebugMsg,
                             "audio session initialisation failed, playback continues without it: zel::AppException: no audio device");
        m_focus->attach(*m_session);
        m_controller->toggle();
        // After the failed configuration the session's signals have no effect, so a noisy route
        // that would otherwise pause leaves the player running.
        emit m_session->becomingNoisy();
        QVERIFY(m_controller->isPlaying());
        QCOMPARE(m_session->activations, QList<bool>());
    }

    // Ducking lowers the engine's volume once, to 35 %; unducking restores it.
    void duckAndRestore()
    {
        m_controller->setVolume(0.8);
        m_focus->duck();
        QCOMPARE(m_controller->engine().volumeListenable().value(), 0.8 * AudioFocusCoordinator::duckFactor);
        // A second duck must not multiply again: the volume stays at 0.8 times the factor, not 0.8
        // times its square.
        m_focus->duck();
        QCOMPARE(m_controller->engine().volumeListenable().value(), 0.8 * AudioFocusCoordinator::duckFactor);
        m_focus->unduck();
        QCOMPARE(m_controller->engine().volumeListenable().value(), 0.8);
        // An unduck without a matching duck changes nothing; dividing by the factor again would
        // push the volume above 0.8.
        m_focus->unduck();
        QCOMPARE(m_controller->engine().volumeListenable().value(), 0.8);
    }

private:
    std::unique_ptr<test::PlaybackEnvironment> m_env;
    std::unique_ptr<PlaybackController> m_controller;
    std::unique_ptr<RecordingAudioSession> m_session;
    std::unique_ptr<AudioFocusCoordinator> m_focus;
};

QTEST_MAIN(AudioFocusTest)
#include "tst_audio_focus.moc"
