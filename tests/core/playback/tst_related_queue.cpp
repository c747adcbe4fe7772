// The related-songs top-up of a song radio, with the controller over the simulated
// engine and a fetch the test answers.
#include "PlaybackEnvironment.h"
#include "RunTask.h"
#include "base/PendingWaits.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/RelatedQueueCoordinator.h"
#include "core/playback/engine/PlaybackEngine.h"

#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Each item brings its own source, so it can be played although the controller is given no
// playback service.
MediaItem itemOf(const QString &id, MediaKind kind = MediaKind::song)
{
    return MediaItem(MediaItem::Fields{.id = id, .title = id, .subtitle = "artist", .kind = kind,
                                       .source = MediaSource(QUrl("http://own.test/" + id), std::nullopt, 60s)});
}

QList<MediaItem> itemsOf(const QStringList &ids, MediaKind kind = MediaKind::song)
{
    QList<MediaItem> items;
    for (const QString &id : ids)
        items << itemOf(id, kind);
    return items;
}

QStringList idsOf(const QList<MediaItem> &items)
{
    QStringList ids;
    for (const MediaItem &item : items)
        ids << item.id();
    return ids;
}

}

class RelatedQueueTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The environment comes first because the controller is built and runs inside it;
        // cleanup() takes them down in the opposite order.
        m_env = std::make_unique<test::PlaybackEnvironment>();
        m_asked.clear();
        m_answered = 0;
        m_hold = false;
        m_controller = std::make_unique<PlaybackController>(PlaybackController::Setup{
            .engine = {}, .initialItems = QList<MediaItem>{itemOf("start")}, .playbackService = nullptr});
        m_related = std::make_unique<RelatedQueueCoordinator>(
            *m_controller, [this](QString id, int limit, QString strategy) -> QCoro::Task<QList<MediaItem>> {
                // One line per fetch, such as "s 12 related": the seed's id, the limit and the
                // strategy.
                m_asked << QStringLiteral("%1 %2 %3").arg(id).arg(limit).arg(strategy);
                // A fetch still held ends with the coordinator that asked for it.
                if (m_hold)
                    co_await untilSignal(&m_release, &ChangeNotifier::changed, m_related.get());
                // Counted as the last step before the items are returned, so a test can wait on it
                // to know that a held fetch got through.
                ++m_answered;
                co_return itemsOf({"r1", "r2"});
            });
    }

    void cleanup()
    {
        // The coordinator refers to the controller, so it must go first. Its end also ends a fetch
        // that is still held.
        m_related.reset();
        m_controller.reset();
        m_env.reset();
    }

    void topsUpOnlyASongRadioRunningLow_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<MediaKind>("kind");
        QTest::addColumn<QStringList>("asked");
        // Playing s leaves a and b, and two upcoming songs are few enough to ask for more, seeded
        // with the current song.
        QTest::newRow("two left") << QStringList{"s", "a", "b"} << MediaKind::song << QStringList{"s 12 related"};
        // One more upcoming song is enough to keep the fetch from happening.
        QTest::newRow("three left") << QStringList{"s", "a", "b", "c"} << MediaKind::song << QStringList{};
        // Nothing follows the movie, so the queue is as low as it gets; the kind alone prevents
        // the fetch.
        QTest::newRow("a movie") << QStringList{"s"} << MediaKind::movie << QStringList{};
    }

    void topsUpOnlyASongRadioRunningLow()
    {
        QFETCH(QStringList, list);
        QFETCH(MediaKind, kind);
        QFETCH(QStringList, asked);
        const QList<MediaItem> items = itemsOf(list, kind);
        // The coordinator is not attached yet, so starting the list asks for nothing by itself.
        test::runTask(m_controller->playAll(items, m_controller->beginPlayRequest(items.first())));
        startListeningAndPause();
        QCOMPARE(m_asked, asked);
        // The upcoming queue leaves out the current song, so list.size() - 1 skips the ones
        // already there: for s, a, b it skips two and expects r1 and r2 right after them.
        if (!asked.isEmpty())
            QCOMPARE(idsOf(m_controller->upcomingQueue()).mid(list.size() - 1), (QStringList{"r1", "r2"}));
    }

    void aSkipDuringTheFetchAppendsNothing()
    {
        // Must be set before the pause, since that is what starts the fetch.
        m_hold = true;
        const QList<MediaItem> items = itemsOf({"s", "t"});
        test::runTask(m_controller->playAll(items, m_controller->beginPlayRequest(items.first())));
        startListeningAndPause();
        QCOMPARE(m_asked.size(), 1);
        // The fetch was asked for s and is still held when t becomes current, so its answer no
        // longer fits the queue.
        m_controller->next();
        QTRY_COMPARE(m_controller->queue().current().id(), QStringLiteral("t"));
        // The change of value wakes the held fetch. Waiting for t first makes sure that the answer
        // comes after the skip and not before it.
        m_release.setValue(1);
        QTRY_COMPARE(m_answered, 1); // the fetch's answer has reached the coordinator
        QVERIFY(!idsOf(m_controller->upcomingQueue()).contains("r1"));
    }

private:
    // The coordinator listens from a queue that is already set up; a pause is the
    // change it sees.
    void startListeningAndPause()
    {
        // Attaching comes after playAll() so that the toggle is the first change seen. The list is
        // playing by then, so the toggle pauses it.
        m_related->attach();
        m_controller->toggle();
    }

    std::unique_ptr<test::PlaybackEnvironment> m_env;
    std::unique_ptr<PlaybackController> m_controller;
    std::unique_ptr<RelatedQueueCoordinator> m_related;
    QStringList m_asked;
    int m_answered = 0; // fetches that have handed back their items
    bool m_hold = false;
    // Just its change signal matters, as the release for a held fetch; the value is not read.
    ValueNotifier<int> m_release;
};

QTEST_MAIN(RelatedQueueTest)
#include "tst_related_queue.moc"
