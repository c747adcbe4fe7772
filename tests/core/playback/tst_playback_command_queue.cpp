/*
 * Checks on a fake clock how PlaybackCommandQueue runs one transition at a time and keeps at most
 * one more waiting. Each submission goes through submitTo, whose observer coroutine writes the
 * outcome into a shared Answer, so a test can look at it between clock steps instead of blocking
 * on it. Recorder supplies transitions of a chosen length and notes whether their token was still
 * current afterwards. The tests read both sides: what the submitter was told, and what the
 * transition itself saw.
 */
#include "base/AppException.h"
#include "core/playback/PlaybackCommandQueue.h"
#include "FakeClock.h"

#include <QTest>
#include <memory>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// How one submission ended, observed without blocking.
struct Answer {
    bool finished = false;
    // True once the transition ran to its end, false when it was dropped without starting; empty
    // while undecided and after a failure.
    std::optional<bool> value;
    bool timedOut = false;
    QString error;
};

// Both parameters are taken by value, so the coroutine frame owns them and they outlive the
// submitTo call that started it.
QCoro::Task<void> observe(QCoro::Task<bool> submission, std::shared_ptr<Answer> answer)
{
    try {
        answer->value = co_await std::move(submission);
    } catch (const TransitionTimeoutException &e) {
        // Handled ahead of AppException so that only the queue's own time-out sets the flag; a
        // TimeoutException thrown by a transition ends in the handler below.
        answer->timedOut = true;
        answer->error = e.text();
    } catch (const AppException &e) {
        answer->error = e.text();
    }
    // Set last on the success path and after either handler, so a finished answer has its final
    // value or error.
    answer->finished = true;
}

std::shared_ptr<Answer> submitTo(PlaybackCommandQueue &queue, PlaybackCommandQueue::Transition transition)
{
    auto answer = std::make_shared<Answer>();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. A submission settled inside submit is therefore already finished when submitTo
    // returns.
    observe(queue.submit(std::move(transition)), answer);
    return answer;
}

// A transition that takes the given time on the clock and records its run: whether it
// started, and whether its token was still current when its work came back.
struct Recorder {
    bool started = false;
    bool finished = false;
    // Empty until the delay is over, which tells a transition that never got that far from one
    // that came back stale.
    std::optional<bool> currentAfterWait;

    PlaybackCommandQueue::Transition taking(std::chrono::milliseconds duration)
    {
        // The transition writes through this, so the Recorder must stay in place until the delay
        // has ended, even if the queue gave up on it earlier.
        return [this, duration](GenerationToken token) -> QCoro::Task<void> {
            started = true;
            co_await delay(duration);
            currentAfterWait = token.isCurrent();
            finished = true;
        };
    }
};

}

class PlaybackCommandQueueTest : public QObject {
    Q_OBJECT
private slots:
    void idleQueueStartsBeforeSubmitReturns()
    {
        test::FakeClock clock;
        PlaybackCommandQueue queue;
        Recorder first;
        const auto answer = submitTo(queue, first.taking(1s));
        QVERIFY(first.started);
        QVERIFY(queue.isBusy());
        QVERIFY(!answer->finished);

        clock.advance(1s);
        QVERIFY(answer->finished);
        QCOMPARE(answer->value, true);
        QCOMPARE(first.currentAfterWait, true);
        QVERIFY(!queue.isBusy());
    }

    void newerSubmissionReplacesTheWaitingOne()
    {
        test::FakeClock clock;
        PlaybackCommandQueue queue;
        Recorder running, replaced1, replaced2, last;
        const auto runningAnswer = submitTo(queue, running.taking(2s));
        const auto answer1 = submitTo(queue, replaced1.taking(1s));
        const auto answer2 = submitTo(queue, replaced2.taking(1s));
        // The clock has not moved: the second waiting submission pushes out the first, which is
        // answered false at once.
        QVERIFY(answer1->finished);
        QCOMPARE(answer1->value, false);
        QVERIFY(!answer2->finished);
        const auto lastAnswer = submitTo(queue, last.taking(1s));
        QCOMPARE(answer2->value, false);
        QVERIFY(queue.hasPending());
        QVERIFY(!last.started);

        // The running transition ends at 2 s and the last one starts within the same advance,
        // ending at 3 s.
        clock.advance(2s);
        QCOMPARE(runningAnswer->value, true);
        QVERIFY(last.started);
        QVERIFY(!lastAnswer->finished);
        clock.advance(1s);
        QCOMPARE(lastAnswer->value, true);
        QVERIFY(!replaced1.started);
        QVERIFY(!replaced2.started);
        QVERIFY(!queue.isBusy());
        QVERIFY(!queue.hasPending());
    }

    void failureReachesItsSubmissionAndTheWaitingOneStillRuns()
    {
        test::FakeClock clock;
        PlaybackCommandQueue queue;
        const auto failing = submitTo(queue, [](GenerationToken) -> QCoro::Task<void> {
            co_await delay(1s);
            // The transition's own time-out is a failure like any other, not the queue's.
            throw TimeoutException(QStringLiteral("load refused"));
        });
        Recorder next;
        const auto nextAnswer = submitTo(queue, next.taking(1s));

        clock.advance(1s);
        QVERIFY(failing->finished);
        QCOMPARE(failing->error, QStringLiteral("load refused"));
        QVERIFY(!failing->timedOut);
        QVERIFY(next.started);
        clock.advance(1s);
        QCOMPARE(nextAnswer->value, true);
    }

    void synchronousFailureIsTheSubmissionsFailure()
    {
        test::FakeClock clock;
        PlaybackCommandQueue queue;
        const auto answer = submitTo(queue, [](GenerationToken) -> QCoro::Task<void> {
            throw AppException(QStringLiteral("no source"));
            // Never reached, but it makes the lambda a coroutine, so the exception travels in its
            // task instead of leaving the call directly.
            co_return;
        });
        QVERIFY(answer->finished);
        QCOMPARE(answer->error, QStringLiteral("no source"));
        QVERIFY(!queue.isBusy());
    }

    // A slow transition is abandoned after the time-out: the waiting one starts then,
    // while the slow one finishes later with a stale token, so its engine calls would
    // be skipped rather than land on the newer item.
    void slowTransitionTimesOutAndIsSuperseded()
    {
        test::FakeClock clock;
        PlaybackCommandQueue queue;
        Recorder slow, next;
        const auto slowAnswer = submitTo(queue, slow.taking(30s));
        const auto nextAnswer = submitTo(queue, next.taking(10s));

        clock.advance(PlaybackCommandQueue::transitionTimeout - 1ms);
        QVERIFY(!slowAnswer->finished);
        QVERIFY(!next.started);

        clock.advance(1ms);
        QVERIFY(slowAnswer->finished);
        QVERIFY(slowAnswer->timedOut);
        QVERIFY(next.started);
        QVERIFY(!slow.finished);

        // With a time-out of 25 s, this reaches 30 s, where the slow transition ends; the next one
        // began at 25 s and runs until 35 s.
        clock.advance(5s);
        QVERIFY(slow.finished);
        QCOMPARE(slow.currentAfterWait, false);
        QVERIFY(!nextAnswer->finished);

        clock.advance(5s);
        QCOMPARE(nextAnswer->value, true);
        QCOMPARE(next.currentAfterWait, true);
    }

    void timedOutTransitionIsStaleEvenWithNothingWaiting()
    {
        test::FakeClock clock;
        PlaybackCommandQueue queue;
        Recorder slow;
        const auto slowAnswer = submitTo(queue, slow.taking(30s));
        clock.advance(PlaybackCommandQueue::transitionTimeout);
        QVERIFY(slowAnswer->timedOut);
        QVERIFY(!queue.isBusy());

        Recorder fresh;
        submitTo(queue, fresh.taking(1s));
        QVERIFY(fresh.started);
        // Covers both ends: the fresh transition after 1 s, then the abandoned one at 30 s.
        clock.advance(5s);
        QCOMPARE(slow.currentAfterWait, false);
        QCOMPARE(fresh.currentAfterWait, true);
    }

    void destroyedQueueAnswersItsWaitingSubmissionFalse()
    {
        test::FakeClock clock;
        Recorder running, waiting;
        std::shared_ptr<Answer> runningAnswer, waitingAnswer;
        {
            // The inner scope destroys the queue with one transition running and one waiting;
            // recorders and answers live outside it because the running one still reports later.
            PlaybackCommandQueue queue;
            runningAnswer = submitTo(queue, running.taking(1s));
            waitingAnswer = submitTo(queue, waiting.taking(1s));
        }
        QCOMPARE(waitingAnswer->value, false);
        clock.advance(1s);
        QCOMPARE(runningAnswer->value, true);
        QVERIFY(!waiting.started);
    }
};

QTEST_GUILESS_MAIN(PlaybackCommandQueueTest)
#include "tst_playback_command_queue.moc"
