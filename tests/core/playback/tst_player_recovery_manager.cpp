/*
 * Runs PlayerRecoveryManager::reconcile() against a fake controller whose state is plain fields
 * and whose actions just note their names. A test sets the fields, builds the manager from
 * hooks(), waits for a pass, then compares the returned outcome with the recorded actions and
 * reports. The hooks read the fields when called, so a test can change the state between two
 * passes of the same manager. One table covers the choice of action; the remaining tests follow
 * the failure count over several passes.
 */
#include "base/AppException.h"
#include "CatalogueFixtures.h"
#include "core/playback/PlayerRecoveryManager.h"

#include <QCoroTask>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;
using Duration = PlayerRecoveryManager::Duration;

namespace {

// The controller as the recovery manager sees it, recording every action.
struct FakeController {
    // The defaults describe playback that should be running but is not, 10 s into 60 s. A pass
    // over them picks a resume, which the failure tests rely on.
    PlaybackIntent intent = PlaybackIntent::playing;
    bool playing = false;
    Duration position = 10s;
    Duration duration = 60s;
    bool restorePending = false;
    bool holdResume = false;
    bool lapsed = false;
    // A reload is already on its way. While this is set, the manager is expected not to start
    // another.
    bool reloadPending = false;
    std::optional<MediaItem> item = test::minimalItem(QStringLiteral("i1"));
    // Makes resume, reload, advance and repair fail after they have been recorded.
    bool actionsThrow = false;
    QStringList actions;
    // One entry per report: the outcome, the item's id and whether the action succeeded.
    QList<std::tuple<RecoveryOutcome, std::optional<QString>, bool>> reports;

    // The name is taken by value so that the coroutine owns it. It is recorded before the throw,
    // so a failed attempt still counts in actions; the exception reaches the manager when it
    // awaits the task.
    QCoro::Task<void> act(QString name)
    {
        actions << name;
        if (actionsThrow)
            throw AppException(QStringLiteral("failed"));
        co_return;
    }

    PlayerRecoveryManager::Hooks hooks()
    {
        // The hooks capture this, so the controller must stay in place and outlive the manager.
        // The tests ensure that by declaring the controller first.
        return {
            .intent = [this] { return intent; },
            .isPlaying = [this] { return playing; },
            .position = [this] { return position; },
            .duration = [this] { return duration; },
            .restorePending = [this] { return restorePending; },
            .currentItem = [this] { return item; },
            .entitlementLapsed = [this](const MediaItem &) { return lapsed; },
            .resume = [this] { return act(QStringLiteral("resume")); },
            .reload = [this](const MediaItem &at, Duration from) {
                return act(QStringLiteral("reload %1 at %2").arg(at.id()).arg(from.count()));
            },
            .reloadPending = [this] { return reloadPending; },
            .advance = [this] { return act(QStringLiteral("advance")); },
            .repair = [this] {
                // Unlike the other actions this one is no coroutine: it throws straight into the
                // manager's call and not through an awaited task.
                actions << QStringLiteral("repair");
                if (actionsThrow)
                    throw AppException(QStringLiteral("failed"));
            },
            .holdResume = [this] { return holdResume; },
            .report = [this](RecoveryOutcome outcome, const std::optional<QString> &id, bool ok) { reports.append({outcome, id, ok}); },
        };
    }
};

}

// The two enums travel through addColumn and QFETCH as meta types, so they are declared here,
// ahead of their first use in the table.
Q_DECLARE_METATYPE(PlaybackIntent)
Q_DECLARE_METATYPE(RecoveryOutcome)

class PlayerRecoveryManagerTest : public QObject {
    Q_OBJECT
private slots:
    void decidesFromOneSnapshot_data()
    {
        QTest::addColumn<PlaybackIntent>("intent");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<qint64>("durationMs");
        // A row can combine two situations in one text, such as "retrying restore".
        QTest::addColumn<QString>("situation"); // restore | hold | lapsed | no item | retrying | ""
        QTest::addColumn<RecoveryOutcome>("outcome");
        QTest::addColumn<QString>("action");    // empty: none

        const auto playing = PlaybackIntent::playing;
        // An engine still playing after a user's pause is left alone, while the same engine under
        // a stopped intent further down is repaired.
        QTest::newRow("user paused, engine playing") << PlaybackIntent::userPaused << true << 0ll << 60000ll << "" << RecoveryOutcome::noop << "";
        QTest::newRow("entitlement lapsed") << playing << false << 10000ll << 60000ll << "lapsed" << RecoveryOutcome::entitlementLapsed << "";
        QTest::newRow("0.5 s left") << playing << false << 59500ll << 60000ll << "" << RecoveryOutcome::advanced << "advance";
        // 60000 - 59250 leaves 750 ms, which still counts as the end of the item: it advances
        // where a resume would play out the remainder.
        QTest::newRow("0.75 s left") << playing << false << 59250ll << 60000ll << "" << RecoveryOutcome::advanced << "advance";
        QTest::newRow("30 s left") << playing << false << 30000ll << 60000ll << "" << RecoveryOutcome::resumed << "resume";
        QTest::newRow("30 s left, page hidden") << playing << false << 30000ll << 60000ll << "hold" << RecoveryOutcome::noop << "";
        // A pending restore calls for a reload even though a duration is known. The 30000 ms
        // position appears as 30000000 because Duration counts microseconds.
        QTest::newRow("restore pending") << playing << false << 30000ll << 60000ll << "restore" << RecoveryOutcome::reloaded << "reload i1 at 30000000";
        // A duration of zero means nothing is loaded, so there is nothing to resume and the item
        // is loaded from its position, here 0.
        QTest::newRow("nothing loaded") << playing << false << 0ll << 0ll << "" << RecoveryOutcome::reloaded << "reload i1 at 0";
        QTest::newRow("nothing loaded, error retry pending") << playing << true << 0ll << 0ll << "retrying" << RecoveryOutcome::noop << "";
        // The pending retry rules out a second reload, but 30 s of loaded media remain, so the
        // pass falls back to a plain resume.
        QTest::newRow("restore pending, error retry pending") << playing << false << 30000ll << 60000ll << "retrying restore" << RecoveryOutcome::resumed << "resume";
        QTest::newRow("nothing loaded, stopped") << PlaybackIntent::stopped << false << 0ll << 0ll << "" << RecoveryOutcome::noop << "";
        // A reload needs an item; without one the pass does nothing, and reports nothing.
        QTest::newRow("nothing loaded, no item") << playing << false << 0ll << 0ll << "no item" << RecoveryOutcome::noop << "";
        QTest::newRow("engine plays, intent stopped") << PlaybackIntent::stopped << true << 5000ll << 60000ll << "" << RecoveryOutcome::sessionRepaired << "repair";
        QTest::newRow("all agree") << playing << true << 5000ll << 60000ll << "" << RecoveryOutcome::noop << "";
    }
    void decidesFromOneSnapshot()
    {
        QFETCH(PlaybackIntent, intent);
        QFETCH(bool, playing);
        QFETCH(qint64, positionMs);
        QFETCH(qint64, durationMs);
        QFETCH(QString, situation);
        QFETCH(RecoveryOutcome, outcome);
        QFETCH(QString, action);

        FakeController controller;
        controller.intent = intent;
        controller.playing = playing;
        controller.position = std::chrono::milliseconds(positionMs);
        controller.duration = std::chrono::milliseconds(durationMs);
        // Matching the end here and the start below lets "retrying restore" set both flags, while
        // "restore" or "retrying" sets one.
        controller.restorePending = situation.endsWith(u"restore");
        controller.reloadPending = situation.startsWith(u"retrying");
        controller.holdResume = situation == u"hold";
        controller.lapsed = situation == u"lapsed";
        if (situation == u"no item")
            controller.item.reset();
        PlayerRecoveryManager manager(controller.hooks());

        QCOMPARE(QCoro::waitFor(manager.reconcile()), outcome);
        // Comparing the whole list also catches a second action in the same pass.
        QCOMPARE(controller.actions, action.isEmpty() ? QStringList() : QStringList{action});
        // A noop stays silent; the other outcomes in the table are reported once, including a
        // lapsed entitlement, which takes no action.
        const bool reported = outcome != RecoveryOutcome::noop;
        QCOMPARE(controller.reports.size(), reported ? 1 : 0);
        if (reported) {
            QCOMPARE(std::get<0>(controller.reports.constFirst()), outcome);
            // The row without an item expects a noop, so the reported rows all still have i1.
            QCOMPARE(std::get<1>(controller.reports.constFirst()), QStringLiteral("i1"));
            QCOMPARE(std::get<2>(controller.reports.constFirst()), true);
        }
    }

    // Three failed actions in a row: it stops acting until a success or a user toggle.
    void givesUpAfterThreeFailures()
    {
        FakeController controller;
        controller.actionsThrow = true;
        PlayerRecoveryManager manager(controller.hooks());
        // The fake's state does not change after an action, so each pass sees the same stalled
        // playback and tries again. The outcome names what was attempted; the failure shows in the
        // count and in the report's last field.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QCoro::waitFor(manager.reconcile()), RecoveryOutcome::resumed);
        QCOMPARE(manager.failureCount(), 3);
        QCOMPARE(std::get<2>(controller.reports.constLast()), false);

        // The fourth pass finds the count at 3 and gives up before acting, so the list of actions
        // stays at three.
        QCOMPARE(QCoro::waitFor(manager.reconcile()), RecoveryOutcome::gaveUp);
        QCOMPARE(controller.actions.size(), 3);

        // Clearing the count lets the manager act again: the fourth action goes through and leaves
        // the count at 0.
        manager.resetFailureCount();
        controller.actionsThrow = false;
        QCOMPARE(QCoro::waitFor(manager.reconcile()), RecoveryOutcome::resumed);
        QCOMPARE(controller.actions.size(), 4);
        QCOMPARE(manager.failureCount(), 0);
    }

    void successResetsTheCount()
    {
        FakeController controller;
        controller.actionsThrow = true;
        PlayerRecoveryManager manager(controller.hooks());
        // Two failures stay one short of the limit, so the third pass still acts, and its success
        // brings the count from 2 back to 0.
        QCoro::waitFor(manager.reconcile());
        QCoro::waitFor(manager.reconcile());
        controller.actionsThrow = false;
        QCoro::waitFor(manager.reconcile());
        QCOMPARE(manager.failureCount(), 0);
    }

    // A repair always resets the count, and reports whether it worked.
    void repairThatThrowsStillRepairs()
    {
        FakeController controller;
        controller.actionsThrow = true;
        PlayerRecoveryManager manager(controller.hooks());
        QCoro::waitFor(manager.reconcile()); // a failed resume
        QCOMPARE(manager.failureCount(), 1);

        // A stopped intent with a playing engine leads to the repair branch. actionsThrow is still
        // set, so the repair itself fails.
        controller.intent = PlaybackIntent::stopped;
        controller.playing = true;
        QCOMPARE(QCoro::waitFor(manager.reconcile()), RecoveryOutcome::sessionRepaired);
        // The failure is reported, yet the count drops from 1 to 0 where a failed resume would
        // have raised it.
        QCOMPARE(std::get<2>(controller.reports.constLast()), false);
        QCOMPARE(manager.failureCount(), 0);
    }
};

// Needs an event loop for the coroutines but no windows, so it runs on a QCoreApplication.
QTEST_GUILESS_MAIN(PlayerRecoveryManagerTest)
#include "tst_player_recovery_manager.moc"
