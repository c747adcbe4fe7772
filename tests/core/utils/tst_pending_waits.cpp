/*
 * Checks that a suspended coroutine is always ended, by cancellation, when the object it depends
 * on dies or the process services are torn down. A table combines four kinds of wait with these
 * two endings; a watcher coroutine records whether the wait completed or was cancelled. Later
 * tests cover signal arguments, death between a signal and the resume, and objects gone early. The
 * process-wide count of pending waits must return to zero, which shows that no wait stays
 * registered.
 */
#include "base/ChangeNotifier.h"
#include "base/Clock.h"
#include "base/PendingWaits.h"
#include "base/ProcessServices.h"
#include "core/network/ReplyWait.h"
#include "core/utils/SharedResult.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

using namespace zel;
using namespace std::chrono_literals;

namespace {

enum class Awaited { delay, reply, sharedResult, signal };
enum class Ending { ownerDestroyed, servicesTornDown };

// Ended with neither other flag set means that the coroutine left by some other exception.
struct Outcome {
    bool ended = false;
    bool cancelled = false;
    bool completed = false;
};

// Marks the end of the awaiting coroutine however it ends: its frame is then gone.
struct EndMark {
    Outcome &outcome;
    ~EndMark() { outcome.ended = true; }
};

QCoro::Task<void> watch(QCoro::Task<void> waited, Outcome &outcome)
{
    // Declared outside the try block, so it is destroyed last, after either flag has been set.
    const EndMark mark{outcome};
    try {
        co_await std::move(waited);
        outcome.completed = true;
    } catch (const TaskCancelled &) {
        outcome.cancelled = true;
    }
}

// A null notifier is allowed and cancels the wait at once.
QCoro::Task<void> nextChange(ChangeNotifier *notifier) { co_await untilSignal(notifier, &ChangeNotifier::changed); }

// Depends on two lifetimes: the death of either the notifier or the owner cancels the wait.
QCoro::Task<void> nextChangeWhileOwned(ChangeNotifier *notifier, const QObject *owner)
{
    co_await untilSignal(notifier, &ChangeNotifier::changed, owner);
}

QCoro::Task<void> awaitShared(SharedResult<int> shared) { co_await shared; }

// Reads requests and never answers, so a request to it stays pending.
class SilentServer {
public:
    SilentServer()
    {
        // No port is given, so the system picks a free one; url() reads it back, and so is valid
        // only after this call.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal may stand for several connections, so all of them are
            // taken.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { m_received += socket->readAll().size(); });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())); }
    bool receivedARequest() const { return m_received > 0; }

private:
    QTcpServer m_server;
    qint64 m_received = 0;
};

// Goes as the program's objects go, from the event loop: a network manager deleted
// directly right after its reply was aborted trips over its own HTTP thread.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};
using Owner = std::unique_ptr<QObject, DeleteLater>;

// What each row waits on, and the object whose destruction should end the wait.
struct Waiting {
    Owner owner;
    QCoro::Task<void> waited;
};

Waiting startWaiting(Awaited awaited, Ending ending, const SilentServer &server)
{
    switch (awaited) {
    case Awaited::delay: {
        Owner owner(new QObject);
        // Without an owner only the tear-down can end this wait, as the hour never passes within
        // the test.
        QCoro::Task<void> waited = ending == Ending::ownerDestroyed ? delay(1h, *owner) : delay(1h);
        return {std::move(owner), std::move(waited)};
    }
    case Awaited::reply: {
        auto *network = new QNetworkAccessManager;
        QNetworkReply *reply = network->get(QNetworkRequest(server.url()));
        // The reply belongs to its network manager, so destroying the manager ends the reply and
        // the wait on it.
        return {Owner(network), untilFinished(reply)};
    }
    case Awaited::sharedResult: {
        auto *notifier = new ChangeNotifier;
        // The wait on the notifier is inside the shared task, so its cancellation has to pass
        // through the shared result to reach the awaiter.
        auto shared = SharedResult<int>::launch([notifier]() -> QCoro::Task<int> {
            co_await nextChange(notifier);
            co_return 1;
        });
        return {Owner(notifier), awaitShared(shared)};
    }
    case Awaited::signal: {
        auto *notifier = new ChangeNotifier;
        return {Owner(notifier), nextChange(notifier)};
    }
    }
    Q_UNREACHABLE();
}

class Emitter : public QObject {
    Q_OBJECT
signals:
    void one(int value);
    void two(int value, QString text);
};

QCoro::Task<void> collect(Emitter *emitter, int &one, std::tuple<int, QString> &two)
{
    // A signal with one argument gives the plain value, one with several gives a tuple.
    one = co_await untilSignal(emitter, &Emitter::one);
    two = co_await untilSignal(emitter, &Emitter::two);
}

}

Q_DECLARE_METATYPE(Awaited)
Q_DECLARE_METATYPE(Ending)

class PendingWaitsTest : public QObject {
    Q_OBJECT
private slots:
    void waitEndsWithItsOwnerOrTheServices_data()
    {
        QTest::addColumn<Awaited>("awaited");
        QTest::addColumn<Ending>("ending");
        const std::pair<const char *, Awaited> kinds[] = {{"delay", Awaited::delay},
                                                          {"reply", Awaited::reply},
                                                          {"shared result", Awaited::sharedResult},
                                                          {"signal", Awaited::signal}};
        for (const auto &[name, awaited] : kinds) {
            // Two rows for each kind of wait, eight in all.
            QTest::addRow("%s, owner destroyed", name) << awaited << Ending::ownerDestroyed;
            QTest::addRow("%s, services torn down", name) << awaited << Ending::servicesTornDown;
        }
    }

    void waitEndsWithItsOwnerOrTheServices()
    {
        QFETCH(Awaited, awaited);
        QFETCH(Ending, ending);
        const SilentServer server;
        Outcome outcome;
        Waiting waiting = startWaiting(awaited, ending, server);
        // Runs until the first suspension and then goes on by itself. It writes to outcome by
        // reference, so the test must see it end before returning.
        watch(std::move(waiting.waited), outcome);
        // Makes sure the request has reached the server, so the reply is truly in progress when it
        // is cut off.
        if (awaited == Awaited::reply)
            QTRY_VERIFY(server.receivedARequest());
        QVERIFY(!outcome.ended);
        QVERIFY(pendingWaitCount() > 0);

        if (ending == Ending::ownerDestroyed) {
            const QPointer<QObject> owner = waiting.owner.get();
            waiting.owner.reset();
            // Resetting only posts the deletion, so the event loop has to run before the owner is
            // gone.
            QTRY_VERIFY(!owner);
            QTRY_VERIFY(outcome.ended);
        } else {
            ProcessServices::tearDown();
            // Tear-down runs after the event loop: the task has ended by the time it returns.
            QVERIFY(outcome.ended);
        }
        QVERIFY(outcome.cancelled);
        QVERIFY(!outcome.completed);
        QCOMPARE(pendingWaitCount(), 0);
        // After a tear-down the owner is still alive and is deleted here, once its wait is gone;
        // in the other case it is already null and this passes at once.
        const QPointer<QObject> owner = waiting.owner.get();
        waiting.owner.reset();
        QTRY_VERIFY(!owner);
    }

    void signalGivesItsArgumentsAndTheWaitIsDropped()
    {
        Emitter emitter;
        int one = 0;
        std::tuple<int, QString> two;
        collect(&emitter, one, two);
        QCOMPARE(pendingWaitCount(), 1);
        emit emitter.one(7);
        QTRY_COMPARE(one, 7);
        // The same resume that stored 7 went on to wait for the second signal, so the count is 1
        // again rather than 2: the first wait was dropped.
        QCOMPARE(pendingWaitCount(), 1);
        emit emitter.two(8, QStringLiteral("eight"));
        QTRY_COMPARE(two, std::make_tuple(8, QStringLiteral("eight")));
        QCOMPARE(pendingWaitCount(), 0);
    }

    void deathAfterTheSignalBeforeTheResumeCancels_data()
    {
        QTest::addColumn<bool>("objectDies");
        QTest::newRow("the object waited on dies") << true;
        QTest::newRow("the owner dies") << false;
    }

    void deathAfterTheSignalBeforeTheResumeCancels()
    {
        QFETCH(bool, objectDies);
        auto notifier = std::make_unique<ChangeNotifier>();
        auto owner = std::make_unique<QObject>();
        Outcome outcome;
        watch(nextChangeWhileOwned(notifier.get(), owner.get()), outcome);
        // The signal queues the resume; the death comes before the event loop runs it.
        emit notifier->changed();
        if (objectDies)
            notifier.reset();
        else
            owner.reset();
        // The death does not resume the coroutine on the spot; it ends when the event loop next
        // runs.
        QVERIFY(!outcome.ended);
        QTRY_VERIFY(outcome.ended);
        QVERIFY(outcome.cancelled);
        QVERIFY(!outcome.completed);
        QCOMPARE(pendingWaitCount(), 0);
    }

    void ownerGoneBeforeTheWaitStartsCancelsAtOnce()
    {
        // The notifier dies at the end of the inner block while the wait is suspended, and the
        // event loop then delivers the cancellation.
        Outcome outcome;
        {
            ChangeNotifier notifier;
            watch(nextChange(&notifier), outcome);
        }
        QTRY_VERIFY(outcome.ended);
        QVERIFY(outcome.cancelled);
        Outcome late;
        watch(nextChange(nullptr), late);
        // With a null object nothing is ever suspended, so the coroutine has ended before the call
        // returns and no event loop is needed.
        QVERIFY(late.ended && late.cancelled);
    }
};

QTEST_GUILESS_MAIN(PendingWaitsTest)
#include "tst_pending_waits.moc"
