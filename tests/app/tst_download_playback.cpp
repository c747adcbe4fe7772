// The downloads plugged into the player: a finished download is what the controller
// plays, and an item that played to its end is stamped watched and swept.
#include "app/playback/DownloadPlaybackPorts.h"
#include "core/downloads/BackgroundTransferEngine.h"
#include "core/downloads/DownloadedTitle.h"
#include "core/downloads/DownloadStore.h"
#include "core/playback/PlaybackCompletionSweeper.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlaybackDefaults.h"
#include "core/playback/series/SeriesNavigation.h"
#include "core/playback/warm/PrefetchRunner.h"
#include "core/settings/SettingsService.h"
#include "LoopbackServer.h"
#include "platform/transfer/FileDownloader.h"
#include "PlaybackEnvironment.h"
#include "RunTask.h"
#include "ScriptedEngine.h"
#include "SettleWait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Fills the same one of the two address slots for every kind, movies included. A test that later
// finds a video address on a played movie therefore knows that it came from the download and not
// from here.
MediaItem streamed(const QString &id, MediaKind kind)
{
    return MediaItem(MediaItem::Fields{
        .id = id,
        .title = id,
        .kind = kind,
        .source = MediaSource(QUrl(QStringLiteral("http://media.test/stream-%1").arg(id)), std::nullopt, 60s),
        .premiumFlag = false,
    });
}

// The item's id serves as both the download's id and its media id, which is why the tests can look
// a record up in the store with the id of the item they play.
DownloadItem downloadOf(const MediaItem &item)
{
    DownloadItem download;
    download.id = download.mediaId = item.id();
    download.title = item.title();
    download.kind = item.kind();
    return download;
}

// Wires a real downloader, engine and store to a controller that drives a scripted player. The
// members are declared in the order they depend on each other, so they are destroyed in reverse.
// Several lambdas capture this, so a Harness has to stay at the address where it was built.
struct Harness {
    QTemporaryDir dir;
    test::LoopbackServer server;
    test::PlaybackEnvironment env;
    std::unique_ptr<FileDownloader> downloader;
    std::unique_ptr<BackgroundTransferEngine> engine;
    std::unique_ptr<DownloadStore> store;
    std::unique_ptr<DownloadPlaybackPorts> ports;
    std::unique_ptr<PrefetchRunner> prefetch;
    // Read through a lambda each time the prefetch runner asks, so a test can change it after
    // construction.
    bool onWifi = true;
    std::unique_ptr<PlaybackCompletionSweeper> sweeper;
    std::unique_ptr<PlaybackController> controller;
    // Not owned: the controller owns the engine, and this pointer is valid only as long as the
    // controller lives.
    test::ScriptedEngine *player = nullptr;

    Harness()
    {
        FileDownloaderOptions options;
        options.baseDirectory = dir.filePath(QStringLiteral("data"));
        options.sharedDirectory = dir.filePath(QStringLiteral("Downloads"));
        downloader = std::make_unique<FileDownloader>(options);
        engine = std::make_unique<BackgroundTransferEngine>(*downloader);
        store = std::make_unique<DownloadStore>(*engine, nullptr, [] { return qint64(0); });
        // Looks the store up at each call instead of binding it now, so the store has to exist
        // whenever one of its users runs.
        const auto storeOf = [this]() -> DownloadStore & { return *store; };
        ports = std::make_unique<DownloadPlaybackPorts>(
            storeOf, env.settings, DownloadViewer{[] { return true; }, [] { return QStringLiteral("u1"); }, {}});
        prefetch = std::make_unique<PrefetchRunner>(PrefetchRunner::Setup{storeOf, &env.settings, [] { return nullptr; },
                                                                          [this] { return onWifi; }});
        sweeper = std::make_unique<PlaybackCompletionSweeper>([this]() -> PrefetchRunner & { return *prefetch; },
                                                              storeOf, env.settings);
        auto scripted = std::make_unique<test::ScriptedEngine>();
        // The raw pointer has to be taken before the engine is moved into the controller;
        // afterwards the local one is empty.
        player = scripted.get();
        controller = std::make_unique<PlaybackController>(
            PlaybackController::Setup{.engine = std::move(scripted), .initialItems = QList<MediaItem>{streamed("idle", MediaKind::song)}});
        PlaybackControllerPorts plugged;
        // The controller receives plain pointers, so the ports and the sweeper must outlive it.
        plugged.offlineCopy = ports.get();
        plugged.completion = sweeper.get();
        controller->setPorts(plugged);
    }
    // Ends the controller while the ports and the sweeper it points to still exist, whatever order
    // the members are declared in.
    ~Harness() { controller.reset(); }

    // Downloads the item from the loopback server and waits until it sits in its folder.
    QString download(const MediaItem &item)
    {
        const QByteArray path = "/files/" + item.id().toLatin1();
        server.route(path, [](const test::RecordedRequest &request) { return test::staticFileResponse(request, "media bytes"); });
        // A refused enqueue gives an empty path, as does a wait that runs out below, so callers
        // check for an empty result before they use the file.
        if (!test::runTask(store->enqueue(downloadOf(item), server.baseUrl().resolved(QUrl(QString::fromLatin1(path))).toString(), false)))
            return {};
        const QString id = item.id();
        // Being done is not enough: the path must also lie under the shared directory set in the
        // constructor, so that the caller gets the file's final place. The last return can
        // dereference the record and its path only because this wait has seen both.
        if (!QTest::qWaitFor([&] {
                const auto done = store->item(id);
                return done && done->status == DownloadItemStatus::done && done->filePath
                    && done->filePath->startsWith(dir.filePath(QStringLiteral("Downloads")));
            })) {
            return {};
        }
        return *store->item(id)->filePath;
    }
    // Searches the player's call log from the newest entry back and returns the second
    // space-separated field of the first load found: "load /stream-m1" gives "/stream-m1". A path
    // with a space in it would be cut there. Without any load the result is empty.
    QString lastLoad() const
    {
        for (auto it = player->calls.crbegin(); it != player->calls.crend(); ++it) {
            if (it->startsWith(QLatin1String("load ")))
                return it->section(QLatin1Char(' '), 1, 1);
        }
        return {};
    }
};

}

class DownloadPlaybackTest : public QObject {
    Q_OBJECT
private slots:
    void finishedDownloadPlaysFromItsFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("downloaded");
        QTest::addColumn<bool>("fileDeleted");
        QTest::newRow("movie") << int(MediaKind::movie) << true << false;
        QTest::newRow("song") << int(MediaKind::song) << true << false;
        QTest::newRow("file deleted outside the app") << int(MediaKind::movie) << true << true;
        QTest::newRow("not downloaded") << int(MediaKind::song) << false << false;
    }
    void finishedDownloadPlaysFromItsFile()
    {
        QFETCH(int, kind);
        QFETCH(bool, downloaded);
        QFETCH(bool, fileDeleted);
        Harness h;
        const MediaItem item = streamed(QStringLiteral("m1"), MediaKind(kind));
        QString file;
        if (downloaded) {
            file = h.download(item);
            QVERIFY(!file.isEmpty());
        }
        // Removes the file behind the store's back, so its record still names a path that no
        // longer exists. Playback then has to fall back to the stream.
        if (fileDeleted)
            QVERIFY(QFile::remove(file));
        test::runTask(h.controller->play(item));
        const bool local = downloaded && !fileDeleted;
        QCOMPARE(h.lastLoad(), local ? file : QStringLiteral("/stream-m1"));
        QVERIFY(h.controller->isPlaying());
        const MediaSource &source = *h.controller->queue().current().source();
        // The 60 seconds were set in streamed() and must survive on both routes, also when the
        // file's address replaces the stream's.
        QCOMPARE(source.duration(), std::chrono::microseconds(60s));
        if (local) // video plays as video, audio as audio
            QCOMPARE(source.videoUrl().has_value(), MediaKind(kind) == MediaKind::movie);
    }

    void theTitleItsDownloadKeepsPlaysFromTheFile()
    {
        // What a page opened without the service holds: the download's own record.
        Harness h;
        const QString file = h.download(streamed(QStringLiteral("m1"), MediaKind::movie));
        QVERIFY(!file.isEmpty());
        // The item is rebuilt from the stored record alone, so the title and kind are those that
        // downloadOf() put there.
        test::runTask(h.controller->play(downloadedMediaItem(*h.store->item(QStringLiteral("m1")))));
        QCOMPARE(h.lastLoad(), file);
        QVERIFY(h.controller->isPlaying());
        QVERIFY(h.controller->queue().current().source()->videoUrl().has_value());
    }

    void playedToItsEndIsWatchedAndSwept()
    {
        Harness h;
        h.env.settings.setDownloadAutoDeleteWatchedDays(1);
        const MediaItem played = streamed(QStringLiteral("s1"), MediaKind::song);
        const MediaItem old = streamed(QStringLiteral("s2"), MediaKind::song);
        QVERIFY(!h.download(played).isEmpty());
        const QString oldFile = h.download(old);
        QVERIFY(!oldFile.isEmpty());
        // Watched two days ago against a limit of one day, so this record is due for deletion,
        // while the one stamped on completion is not.
        h.store->markWatched(old.id(), h.env.clock.now().addDays(-2));

        test::runTask(h.controller->play(played));
        // The position is moved to the item's full 60 seconds before the end is signalled, so that
        // the completion counts as played through.
        h.player->setPosition(60s);
        emit h.player->completedStream();
        // The stamp is compared for equality, so the test clock must not move between the stamping
        // and this check. Polling leaves time for work that finishes after the signal.
        QTRY_VERIFY(h.store->item(played.id())->watchedAt == h.env.clock.now());
        QTRY_VERIFY(!h.store->item(old.id()));
        QVERIFY(!QFile::exists(oldFile));
        QVERIFY(QFile::exists(*h.store->item(played.id())->filePath));
    }

    void finishedEpisodePrefetchesTheNextOnes()
    {
        Harness h;
        h.env.settings.setDownloadPrefetchCount(2);
        QList<Episode> episodes;
        for (int n = 1; n <= 5; ++n) {
            const QString id = QStringLiteral("e%1").arg(n);
            const QByteArray path = "/files/" + id.toLatin1();
            h.server.route(path, [](const test::RecordedRequest &request) { return test::staticFileResponse(request, "episode"); });
            episodes << Episode(Episode::Fields{.id = id, .seasonNumber = 1, .episodeNumber = n, .title = id,
                                                .source = MediaSource(std::nullopt, h.server.baseUrl().resolved(QUrl(QString::fromLatin1(path))), 60s)});
        }
        // Registration is shared beyond this Harness and lets locateEpisode() find an episode by
        // its id alone. The call to clearLiveSeries() at the end takes the series out again for
        // the tests that follow.
        registerLiveSeries(SeriesDetail(QStringLiteral("show"), {Season(1, episodes)}));
        const auto episodeAt = [](int n) { return episodeMediaItem(*locateEpisode(QStringLiteral("e%1").arg(n))); };
        QVERIFY(!h.download(episodeAt(3)).isEmpty()); // already there: not fetched again

        test::runTask(h.controller->play(episodeAt(1)));
        h.player->setPosition(60s);
        emit h.player->completedStream();
        // With a count of 2 after e1, the episode already on disk does not use up a place: e3 is
        // skipped, e2 and e4 are fetched, and e5 lies beyond the count.
        QTRY_VERIFY(h.store->item(QStringLiteral("e2")) && h.store->item(QStringLiteral("e4")));
        QVERIFY(!h.store->item(QStringLiteral("e5")));
        QCOMPARE(h.store->item(QStringLiteral("e2"))->seriesId.value_or(QString()), QStringLiteral("show"));
        // The one request is the download made before playback; a second would mean that the
        // prefetch fetched the file again.
        QCOMPARE(h.server.count("/files/e3"), 1);
        QTRY_VERIFY(h.store->item(QStringLiteral("e4"))->status == DownloadItemStatus::done);
        clearLiveSeries();
    }

    void prefetchHoldsBackOffWifiOverTheCapAndAfterTheLastEpisode_data()
    {
        QTest::addColumn<bool>("onWifi");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<int>("finished");
        // Each row names one reason to hold back. In the last, p3 has finished in a season of
        // three, so nothing follows it.
        QTest::newRow("off Wi-Fi") << false << qint64(0) << 1;
        QTest::newRow("finished downloads over the cap") << true << qint64(5) << 1;
        QTest::newRow("the last episode") << true << qint64(0) << 3;
    }

    void prefetchHoldsBackOffWifiOverTheCapAndAfterTheLastEpisode()
    {
        QFETCH(bool, onWifi);
        QFETCH(qint64, cap);
        QFETCH(int, finished);
        Harness h;
        h.onWifi = onWifi;
        h.env.settings.setDownloadPrefetchCount(2);
        QList<Episode> episodes;
        for (int n = 1; n <= 3; ++n) {
            const QString id = QStringLiteral("p%1").arg(n);
            episodes << Episode(Episode::Fields{.id = id, .seasonNumber = 1, .episodeNumber = n, .title = id,
                                                .source = MediaSource(std::nullopt, QUrl("http://media.test/" + id), 60s)});
        }
        registerLiveSeries(SeriesDetail(QStringLiteral("show-p"), {Season(1, episodes)}));
        // Ten bytes already downloaded: over a cap of five.
        const MediaItem other = streamed(QStringLiteral("other"), MediaKind::song);
        h.server.route("/files/other", [](const test::RecordedRequest &request) { return test::staticFileResponse(request, "0123456789"); });
        QVERIFY(test::runTask(h.store->enqueue(downloadOf(other), h.server.baseUrl().resolved(QUrl("/files/other")).toString(), false)));
        QTRY_VERIFY(h.store->item(other.id())->status == DownloadItemStatus::done);
        // The cap is set only after the other download is done, so it can affect the prefetch but
        // not that download.
        h.env.settings.setStorageCapBytes(cap);

        // Calls the runner directly, without playing anything, so the outcome depends on the three
        // conditions and not on the controller.
        test::runTask(h.prefetch->maybePrefetchAfter(QStringLiteral("p%1").arg(finished)));
        // The single record is the other download; a prefetched episode would show up as a second
        // one.
        QCOMPARE(h.store->items().size(), 1);
        clearLiveSeries();
    }

    void streamedItemLeavesTheDownloadsAlone()
    {
        Harness h;
        // The same limit and back-dated stamp as in the sweeping test, so the old download is due.
        // What differs is that the item played has no download of its own.
        h.env.settings.setDownloadAutoDeleteWatchedDays(1);
        const MediaItem old = streamed(QStringLiteral("s2"), MediaKind::song);
        QVERIFY(!h.download(old).isEmpty());
        h.store->markWatched(old.id(), h.env.clock.now().addDays(-2));
        test::runTask(h.controller->play(streamed(QStringLiteral("s1"), MediaKind::song)));
        h.player->setPosition(60s);
        emit h.player->completedStream();
        // The next check expects that nothing happened, so it would pass too early while work was
        // still under way. Waiting until all is settled gives a wrong sweep the time to show.
        QVERIFY2(test::waitSettled(), test::underwayIn().constData());
        QVERIFY(h.store->item(old.id()));
    }
};

QTEST_MAIN(DownloadPlaybackTest)
#include "tst_download_playback.moc"
