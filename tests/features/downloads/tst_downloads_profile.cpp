#include "base/ChangeNotifier.h"
#include "base/NetworkTypeSignal.h"
#include "core/cache/AppCache.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/data/ActiveProfile.h"
#include "core/downloads/DownloadItem.h"
#include "core/downloads/DownloadStore.h"
#include "core/models/ContentRating.h"
#include "core/models/MediaItem.h"
#include "DownloadStoreHarness.h"
#include "FixedLinkSource.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/data/DetailCacheScope.h"
#include "features/auth/data/ProfileMaturitySnapshotStore.h"
#include "features/downloads/controllers/DownloadsController.h"
#include "LoopbackServer.h"
#include "RunTask.h"
#include "ScopedPreferences.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

const QString kAdult = QStringLiteral("p1");
const QString kKids = QStringLiteral("p3");

MediaItem film(const QString &id, const ContentRating &rating)
{
    return MediaItem(MediaItem::Fields{.id = id, .title = QStringLiteral("Film ") + id, .kind = MediaKind::movie,
                                       .contentRating = rating});
}

DownloadItem downloadOf(const QString &id)
{
    DownloadItem item;
    item.id = item.mediaId = id;
    item.title = QStringLiteral("Film ") + id;
    item.kind = MediaKind::movie;
    return item;
}

// The real store on loopback, the adult active with the kids profile beside it, both
// restrictions remembered as the profile list left them, and a details cache of its own.
struct ProfileFixture {
    ScopedStores stores;
    DownloadStoreHarness harness;
    NetworkTypeSignal network{[] { return std::make_unique<FixedLinkSource>(std::nullopt); }};
    ValueNotifier<QString> active{kAdult};
    AppCache cache;
    ActiveProfileMaturityCache maturity;

    ProfileFixture()
    {
        setActiveProfileIdNotifier(&active);
        setAppCache(&cache);
        ProfileMaturitySnapshotStore snapshot(stores.preferences);
        snapshot.writeEntry(kAdult, false);
        snapshot.writeEntry(kKids, true);
        maturity.hydrate(stores.preferences);
        setAppActiveProfileCache(&maturity);
    }
    ~ProfileFixture()
    {
        setAppActiveProfileCache(nullptr);
        setAppCache(nullptr);
        setActiveProfileIdNotifier(nullptr);
    }

    // A file sent in pieces, so that the download is still on its way at a switch.
    void serveSlowly(const QByteArray &path, int size)
    {
        const QByteArray content = sampleBytes(size);
        harness.api.server.route(path, [content](const RecordedRequest &request) {
            ScriptedResponse response = staticFileResponse(request, content);
            response.trickleMs = 5;
            response.trickleBytes = 32 * 1024;
            return response;
        });
    }
    void enqueue(const QString &id, const QByteArray &path)
    {
        QVERIFY(runTask(harness.store->enqueue(downloadOf(id), harness.url(path.constData()), false)));
    }
};

QStringList idsOf(const QList<DownloadItem> &items)
{
    QStringList ids;
    for (const DownloadItem &item : items)
        ids << item.id;
    ids.sort();
    return ids;
}

}

class DownloadsProfileTest : public QObject {
    Q_OBJECT
private slots:
    // The adult downloads an 18+ film, a kids film and a title nothing here has a rating
    // for, then hands over to the kids profile while the film still downloads. The kids
    // profile lists only the kids film and cannot open the adult's; back with the adult,
    // all three are there, the film finished. The adult's film is known to the app as
    // its detail page was cached or as an item seen this session.
    void theListFollowsTheActiveProfile_data()
    {
        QTest::addColumn<bool>("cachedPage");
        QTest::newRow("cached detail page") << true;
        QTest::newRow("seen this session") << false;
    }
    void theListFollowsTheActiveProfile()
    {
        QFETCH(bool, cachedPage);
        ProfileFixture f;
        const QString adultFilm = cachedPage ? QStringLiteral("night-shift-cached") : QStringLiteral("night-shift-seen");
        const QString kidsFilm = QStringLiteral("paper-kites");
        const QString unrated = QStringLiteral("found-reel");
        const MediaItem adultItem = film(adultFilm, ContentRating(false, false, 18));
        if (cachedPage)
            f.cache.details().put(detailCacheScope() + QStringLiteral("|movie:") + adultFilm, adultItem);
        else
            mediaItemRegistry().registerItem(adultItem);
        f.cache.details().put(detailCacheScope() + QStringLiteral("|movie:") + kidsFilm, film(kidsFilm, ContentRating(true)));

        DownloadsController controller(*f.harness.store, f.network, [](const QString &) {
            return QList<WatchHistoryEntry>();
        });
        f.harness.serve("/kids.mp4", sampleBytes(20'000));
        f.harness.serve("/reel.mp4", sampleBytes(20'000));
        f.serveSlowly("/night.mp4", 3 * 1024 * 1024);
        f.enqueue(kidsFilm, "/kids.mp4");
        f.enqueue(unrated, "/reel.mp4");
        f.enqueue(adultFilm, "/night.mp4");
        QTRY_VERIFY(f.harness.settled(kidsFilm) && f.harness.settled(unrated));
        QCOMPARE(idsOf(controller.items()), (QStringList{unrated, adultFilm, kidsFilm}));
        QVERIFY(controller.resolveMediaItem(adultFilm));

        // Every list the kids profile is shown while the film finishes.
        QStringList seenByKids;
        const auto look = [&] {
            if (activeProfileId().value() == kKids)
                seenByKids << idsOf(controller.items());
        };
        QObject::connect(&controller, &ChangeNotifier::changed, &controller, look);
        QObject::connect(&controller, &DownloadsController::downloadProgressed, &controller, look);
        QSignalSpy changes(&controller, &ChangeNotifier::changed);
        f.active.setValue(kKids);
        QCOMPARE(idsOf(controller.items()), QStringList{kidsFilm});
        QVERIFY2(!controller.resolveMediaItem(adultFilm), "the kids profile resolves the adult's film");
        QVERIFY2(!changes.isEmpty(), "the page was not told of the switch");

        QTRY_VERIFY_WITH_TIMEOUT(f.harness.settled(adultFilm), 30'000);
        QVERIFY2(!seenByKids.isEmpty(), "the kids list was never looked at");
        QVERIFY2(!seenByKids.contains(adultFilm), qPrintable(seenByKids.join(u',')));
        QVERIFY2(!seenByKids.contains(unrated), qPrintable(seenByKids.join(u',')));
        QCOMPARE(idsOf(controller.items()), QStringList{kidsFilm});

        f.active.setValue(kAdult);
        const QList<DownloadItem> back = controller.items();
        QCOMPARE(idsOf(back), (QStringList{unrated, adultFilm, kidsFilm}));
        for (const DownloadItem &item : back)
            QCOMPARE(item.status, DownloadItemStatus::done);
        QVERIFY(controller.resolveMediaItem(adultFilm));
    }
};

QTEST_MAIN(DownloadsProfileTest)
#include "tst_downloads_profile.moc"
