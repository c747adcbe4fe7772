/*
 * Checks the small asynchronous building blocks: a result shared by several awaiting coroutines,
 * the fake clock's timers and a value that signals when it changes. Helper coroutines await a
 * shared result and record what they saw in a list or counter owned by the test. Time passes only
 * when a test advances the fake clock, so the order of events is fixed and can be compared
 * exactly.
 */
#include "base/AppException.h"
#include "base/ChangeNotifier.h"
#include "core/utils/SharedResult.h"
#include "FakeClock.h"

#include <QSignalSpy>
#include <QTest>
#include <QCoroSignal>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Coroutines take what they use as parameters: a lambda's captures would dangle once
// the temporary lambda is gone and the coroutine resumes.
QCoro::Task<void> collect(SharedResult<int> shared, QList<int> &into) { into << co_await shared; }

// Counts only an AppException with the expected text; the comparison adds 1 or 0, so a wrong text
// shows as a low count.
QCoro::Task<void> countFailure(SharedResult<int> shared, int &failures)
{
    try {
        co_await shared;
    } catch (const AppException &e) {
        failures += e.text() == QLatin1String("boom");
    }
}

QCoro::Task<void> note(SharedResult<int> shared, QStringList &order)
{
    co_await shared;
    order << QStringLiteral("awaiter");
}

}

class AsyncPlumbingTest : public QObject {
    Q_OBJECT
private slots:
    void sharedResultGivesEveryAwaiterTheSameValue()
    {
        test::FakeClock clock;
        int runs = 0;
        auto shared = SharedResult<int>::launch([&]() -> QCoro::Task<int> {
            ++runs;
            co_await delay(100ms);
            co_return 42;
        });
        QList<int> got;
        // The returned task is dropped on purpose: the coroutine runs on by itself until it ends.
        // It writes to the list by reference, so the list must outlive it.
        collect(shared, got);
        collect(shared, got);
        QCOMPARE(runs, 1);
        // Both awaiters are suspended in the 100 ms delay, so one run is serving two of them.
        QVERIFY(got.isEmpty());
        clock.advance(100ms);
        QCOMPARE(got, (QList<int>{42, 42}));
        got.clear();
        collect(shared, got); // already finished: answers at once
        QCOMPARE(got, QList<int>{42});
    }

    void sharedResultPassesTheErrorToEveryAwaiter()
    {
        auto shared = SharedResult<int>::launch([]() -> QCoro::Task<int> {
            throw AppException(QStringLiteral("boom"));
            // Never reached, but it makes the lambda a coroutine. Without it the exception would
            // leave the call itself instead of being stored in the task.
            co_return 0;
        });
        // The body never suspends, so it has failed before launch returns and the awaiters below
        // get a stored error.
        QVERIFY(shared.isFinished());
        int failures = 0;
        countFailure(shared, failures);
        countFailure(shared, failures);
        QCOMPARE(failures, 2);
    }

    void whenFinishedRunsBeforeAwaitersResume()
    {
        test::FakeClock clock;
        QStringList order;
        auto shared = SharedResult<int>::launch([]() -> QCoro::Task<int> {
            co_await delay(10ms);
            co_return 1;
        });
        // State tied to the running result can thus be cleared before an awaiter resumes and
        // perhaps starts another.
        shared.whenFinished([&] { order << QStringLiteral("cleanup"); });
        note(shared, order);
        clock.advance(10ms);
        QCOMPARE(order, (QStringList{QStringLiteral("cleanup"), QStringLiteral("awaiter")}));
    }

    void fakeClockFiresTimersInDeadlineOrder()
    {
        test::FakeClock clock;
        QStringList fired;
        // Created and started with the latest deadline first, so firing in creation order would
        // fail the test.
        auto late = clock.createTimer();
        auto early = clock.createTimer();
        auto repeating = clock.createTimer();
        connect(late.get(), &ClockTimer::timeout, [&] { fired << QStringLiteral("late"); });
        connect(early.get(), &ClockTimer::timeout, [&] { fired << QStringLiteral("early"); });
        connect(repeating.get(), &ClockTimer::timeout, [&] { fired << QStringLiteral("tick"); });
        late->start(290ms);
        early->start(100ms);
        repeating->start(150ms, true);
        // One step covers four deadlines: 100, 150, 290 and 300. The repeating timer must be
        // rearmed inside the step for its second tick at 300 to come after the one at 290.
        clock.advance(310ms);
        QCOMPARE(fired, (QStringList{QStringLiteral("early"), QStringLiteral("tick"), QStringLiteral("late"),
                                      QStringLiteral("tick")}));
        QVERIFY(!late->isActive());
        QVERIFY(repeating->isActive());
    }

    void valueNotifierNotifiesOnlyOnChange()
    {
        ValueNotifier<QString> value(QStringLiteral("p1"));
        QSignalSpy spy(&value, &ChangeNotifier::changed);
        // Setting an equal value is silent, so listeners may set the same value again without
        // causing a loop.
        value.setValue(QStringLiteral("p1"));
        QCOMPARE(spy.count(), 0);
        value.setValue(QStringLiteral("p2"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(value.value(), QStringLiteral("p2"));
    }
};

QTEST_GUILESS_MAIN(AsyncPlumbingTest)
#include "tst_async_plumbing.moc"
