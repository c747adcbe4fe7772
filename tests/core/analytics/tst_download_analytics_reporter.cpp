/*
 * Tests how successive snapshots of the download list turn into start, complete, fail and delete
 * events. The reporter compares each list with what it last knew of every item, beginning with the
 * list given at construction, so an event stands for a transition and not for a status. Most cases
 * pass lists straight to onItems(); the last test goes through start() and the listener it
 * registers with the store.
 */
#include "FakeClock.h"
#include "RecordingAnalytics.h"
#include "core/analytics/AnalyticsService.h"
#include "core/analytics/DownloadAnalyticsReporter.h"

#include <QTest>

using namespace zel;
using S = zel::DownloadItemStatus;

namespace {

// The media id equals the item id, and the error stays empty unless a case sets it.
DownloadItem download(const QString &id, S status, MediaKind kind = MediaKind::movie,
                      std::optional<QString> error = std::nullopt)
{
    DownloadItem item;
    item.id = id;
    item.mediaId = id;
    item.kind = kind;
    item.status = status;
    item.error = std::move(error);
    return item;
}

using Lists = QList<QList<DownloadItem>>;

}

// Lets QTest carry DownloadItem lists in the data columns.
Q_DECLARE_METATYPE(zel::DownloadItem)

class DownloadAnalyticsReporterTest : public QObject {
    Q_OBJECT
private slots:
    void reportsEachStepOnce_data()
    {
        QTest::addColumn<QList<DownloadItem>>("atStart");
        QTest::addColumn<Lists>("lists");
        QTest::addColumn<QStringList>("events");
        // The id is fixed, so that consecutive lists describe the same download and count as
        // changes to it.
        const auto d = [](S status, std::optional<QString> error = std::nullopt) {
            return download(QStringLiteral("d1"), status, MediaKind::movie, std::move(error));
        };
        // Resolving alone reports nothing; the start is reported on reaching queued, and the move
        // to downloading adds no second one.
        QTest::newRow("resolving, queued, downloading, done")
            << QList<DownloadItem>{} << Lists{{d(S::resolving)}, {d(S::queued)}, {d(S::downloading)}, {d(S::done)}}
            << QStringList{"download_start movie", "download_complete movie"};
        // One step can yield two events: the start that was still owed, then the completion.
        QTest::newRow("straight from resolving to done")
            << QList<DownloadItem>{} << Lists{{d(S::resolving)}, {d(S::done)}}
            << QStringList{"download_start movie", "download_complete movie"};
        // An item in the initial list counts as started already, so only its completion is
        // reported.
        QTest::newRow("known at start, finishing") << QList<DownloadItem>{d(S::downloading)} << Lists{{d(S::done)}}
                                                   << QStringList{"download_complete movie"};
        QTest::newRow("known at start, already done") << QList<DownloadItem>{d(S::done)} << Lists{{d(S::done)}}
                                                      << QStringList{};
        // A finished item that appears from nowhere has no observed transition, so it stays
        // silent.
        QTest::newRow("first seen done") << QList<DownloadItem>{} << Lists{{d(S::done)}} << QStringList{};
        // A missing download url fails an item before it is ever seen resolving. This error text
        // is matched to report both the attempt and its failure.
        QTest::newRow("first seen failed without a url")
            << QList<DownloadItem>{} << Lists{{d(S::failed, QStringLiteral("no download url"))}}
            << QStringList{"download_start movie", "download_fail movie code:failed"};
        // Any other error on a first sighting is taken as an old failure, as "disk full" shows,
        // and nothing is sent.
        QTest::newRow("first seen failed otherwise")
            << QList<DownloadItem>{} << Lists{{d(S::failed, QStringLiteral("disk full"))}} << QStringList{};
        QTest::newRow("failing from resolving")
            << QList<DownloadItem>{} << Lists{{d(S::resolving)}, {d(S::integrityFailed)}}
            << QStringList{"download_start movie", "download_fail movie code:integrityFailed"};
        // Moving from one failed status to another is still the same failure, so only the first
        // code is sent.
        QTest::newRow("failing twice in a row")
            << QList<DownloadItem>{} << Lists{{d(S::queued)}, {d(S::failed)}, {d(S::integrityFailed)}}
            << QStringList{"download_start movie", "download_fail movie code:failed"};
        QTest::newRow("pause and resume")
            << QList<DownloadItem>{d(S::downloading)} << Lists{{d(S::paused)}, {d(S::downloading)}} << QStringList{};
        // The final empty list is the removal: an item known before and absent now is reported as
        // deleted.
        QTest::newRow("removed") << QList<DownloadItem>{} << Lists{{d(S::queued)}, {d(S::done)}, {}}
                                 << QStringList{"download_start movie", "download_complete movie", "download_delete movie"};
        // No start was reported for this item, so its removal is not reported either.
        QTest::newRow("removed while resolving") << QList<DownloadItem>{} << Lists{{d(S::resolving)}, {}} << QStringList{};
        // A removed item is no longer in the list, so its kind must come from what the reporter
        // remembered, here podcast.
        QTest::newRow("removed with its last kind")
            << QList<DownloadItem>{download(QStringLiteral("d1"), S::paused, MediaKind::podcast)} << Lists{{}}
            << QStringList{"download_delete podcast"};
    }

    void reportsEachStepOnce()
    {
        QFETCH(QList<DownloadItem>, atStart);
        QFETCH(Lists, lists);
        QFETCH(QStringList, events);
        test::FakeClock clock;
        test::RecordingAnalyticsGateway gateway;
        const auto service = AnalyticsService::init(true, gateway);
        // The store subscription is left empty because the lists are passed in by hand. The code
        // function returns the status name, so an expected line shows which status the failure was
        // reported with.
        DownloadAnalyticsReporter reporter(
            atStart, {}, [](const DownloadItem &item) { return QStringLiteral("code:") + downloadItemStatusName(item.status); },
            [&] { return service.get(); });
        for (const auto &items : lists)
            reporter.onItems(items);

        QStringList sent;
        for (const auto &call : gateway.sink->calls) {
            // Skips the collection:on entry, which is not an event.
            if (call.what != QLatin1String("event"))
                continue;
            QStringList line{call.name};
            // Joins every parameter value, so an unexpected extra parameter changes the line and
            // fails the case.
            for (const auto &parameter : call.parameters)
                line << parameter.second.toString();
            sent << line.join(QLatin1Char(' '));
        }
        QCOMPARE(sent, events);
    }

    void listensToTheStoreOnceStarted()
    {
        test::FakeClock clock;
        test::RecordingAnalyticsGateway gateway;
        const auto service = AnalyticsService::init(true, gateway);
        DownloadAnalyticsReporter::ItemsListener storeListener;
        int subscriptions = 0;
        // Stands in for the store: it counts subscriptions and keeps the listener, so the test can
        // deliver a list itself.
        DownloadAnalyticsReporter reporter(
            {}, [&](QObject *, DownloadAnalyticsReporter::ItemsListener listener) {
                ++subscriptions;
                storeListener = std::move(listener);
            },
            [](const DownloadItem &) { return QStringLiteral("x"); }, [&] { return service.get(); });
        reporter.start();
        // Calling start() again must not subscribe twice, or each list would be handled twice.
        reporter.start();
        QCOMPARE(subscriptions, 1);
        // An unknown item first seen as queued is a start, which proves that the listener leads to
        // the reporting logic.
        storeListener({download(QStringLiteral("a"), S::queued, MediaKind::song)});
        QVERIFY(gateway.sink->lastEvent(QStringLiteral("download_start")));
    }
};

QTEST_MAIN(DownloadAnalyticsReporterTest)
#include "tst_download_analytics_reporter.moc"
