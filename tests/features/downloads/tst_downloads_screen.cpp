/*
 * Drives the downloads page, its tiles and their controller in a real window, over a real store
 * that fetches files from a loopback server. DownloadsFixture puts the store, the network signal
 * and the profile's maturity into process-wide slots, because the page and DownloadsController are
 * built without being handed them, and empties the slots at the end. A page test fills the store
 * with finished, failed or slowly arriving downloads, calls open(), acts on widgets by object name
 * and checks the tiles, the store or both. Dialogs, deletes and transfers move on through the
 * event loop, so checks on them wait with QTRY. Tests of one tile or of the controller alone skip
 * open().
 */
#include "app/routing/AppRouter.h"
#include "base/NetworkTypeSignal.h"
#include "core/cache/AppCache.h"
#include "core/data/ActiveProfile.h"
#include "core/downloads/DownloadAvailability.h"
#include "core/downloads/DownloadEngineTypes.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/focus/FocusReveal.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/pages/PageFrames.h"
#include "core/widgets/sheets/QualityPicker.h"
#include "DownloadStoreHarness.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/data/ProfileMaturitySnapshotStore.h"
#include "features/downloads/controllers/DownloadsController.h"
#include "features/downloads/screens/DownloadsScreen.h"
#include "features/downloads/widgets/DownloadFilterBar.h"
#include "features/downloads/widgets/DownloadItemLabels.h"
#include "features/downloads/widgets/DownloadProgressBar.h"
#include "features/downloads/widgets/DownloadTile.h"
#include "FixedLinkSource.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassDialog.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassSheet.h"
#include "platform/glass/controls/GlassTextField.h"
#include "RunTask.h"
#include "ScopedLanguage.h"
#include "ScopedPreferences.h"
#include "Screenshots.h"
#include "Sha256.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// Tells a null title from an empty one: left out, it becomes "Title " and the id, while
// QString("") is kept as an empty title for the test of untitled items.
DownloadItem downloadOf(const QString &id, MediaKind kind = MediaKind::song, const QString &title = QString())
{
    DownloadItem item;
    item.id = item.mediaId = id;
    item.title = title.isNull() ? QStringLiteral("Title ") + id : title;
    item.kind = kind;
    return item;
}

// The real store and transfer layer on loopback, a link of the given kind, fresh
// preferences with the active profile remembered as unrestricted (it sees every
// download) and a window in a language showing the page.
struct DownloadsFixture {
    ScopedLanguage language;
    ScopedStores stores;
    ActiveProfileMaturityCache maturity;
    // Declared before the window and the page pointers, so the store outlives the widgets that
    // show it.
    DownloadStoreHarness harness;
    NetworkTypeSignal network;
    QWidget window;
    DownloadsScreen *screen = nullptr;
    RoutePageFrame *frame = nullptr;

    // An empty link means that the kind of connection is unknown, which is different from a known
    // list with no match in it.
    explicit DownloadsFixture(const QString &code = QStringLiteral("en"),
                              std::optional<QList<ConnectionType>> link = std::nullopt)
        : language(code),
          network([link] { return std::make_unique<FixedLinkSource>(link); })
    {
        network.attach();
        setNetworkTypeSignal(&network);
        setDownloadStore(harness.store.get());
        // The order matters: hydrate() reads what the preferences hold at that moment, so the
        // entry must be written first. False stands for a profile without restriction.
        ProfileMaturitySnapshotStore(stores.preferences).writeEntry(activeProfileId().value(), false);
        maturity.hydrate(stores.preferences);
        setAppActiveProfileCache(&maturity);
        // Set before any page is made, as the page is expected to have this direction from the
        // start.
        QApplication::setLayoutDirection(code == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
        window.resize(640, 900);
        DpadTraversalPolicy::install(&window);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    ~DownloadsFixture()
    {
        // The page goes while the store, the network signal and the maturity cache are still set.
        // Tests that never opened a page leave frame null, and deleting null does nothing.
        delete frame;
        setAppActiveProfileCache(nullptr);
        setDownloadStore(nullptr);
        setNetworkTypeSignal(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    // The page in the frame a route gives it, which paints the app's background.
    DownloadsScreen *open()
    {
        // A second call puts a new page into screen and frame without deleting the first, so a
        // test that opens twice must delete the frame in between.
        screen = new DownloadsScreen(std::nullopt);
        frame = new RoutePageFrame(screen, &window);
        frame->resize(window.size());
        frame->show();
        return screen;
    }

    // A download that fails at once: no address.
    void addFailed(DownloadItem item) { QVERIFY(!runTask(harness.store->enqueue(std::move(item), QStringLiteral(" "), false))); }
    // A download of a served file, awaited until its file sits in the shared folder.
    void addDone(DownloadItem item, int size = 20'000)
    {
        // The path is made from the id, "/d1.bin" for "d1", so that several downloads in one test
        // do not replace each other's file on the server.
        const QByteArray path = "/" + item.id.toUtf8() + ".bin";
        harness.serve(path, sampleBytes(size));
        // Copied now because the item is moved into the store below and must not be read
        // afterwards.
        const QString id = item.id;
        QVERIFY(runTask(harness.store->enqueue(std::move(item), harness.url(path.constData()), false)));
        // A true result from enqueue() only means that the download was accepted; the file itself
        // arrives later.
        QTRY_VERIFY(harness.settled(id));
    }
    // A file that arrives in pieces, so the transfer takes a while; its strong ETag lets
    // a paused transfer ask for the rest.
    void serveSlowly(const QByteArray &path, const QByteArray &content, int pieceBytes = 32 * 1024, int everyMs = 5)
    {
        // The content is captured by value, since the server calls this function long after
        // serveSlowly() has returned, once for the first request and again for a resume.
        harness.api.server.route(path, [content, pieceBytes, everyMs](const RecordedRequest &request) {
            ScriptedResponse response = staticFileResponse(request, content);
            response.headers.append(qMakePair(QByteArray("ETag"), QByteArray("\"v1\"")));
            response.trickleMs = everyMs;
            // With the defaults a 2 MiB file goes out in 64 pieces of 32 KiB, 5 ms apart, so it
            // takes about a third of a second at the least.
            response.trickleBytes = pieceBytes;
            return response;
        });
    }
    // Keeps the store's own order and does not sort, so the expected lists in the tests are
    // ordered too.
    QStringList ids() const
    {
        QStringList out;
        for (const DownloadItem &item : harness.store->items())
            out << item.id;
        return out;
    }
    GlassDialog *dialog() const { return window.findChild<GlassDialog *>(); }
    template<typename T = QWidget>
    T *find(const QString &name) const { return window.findChild<T *>(name); }
    // Clicks without moving the focus or looking at visibility. A missing button fails the test
    // with its name, but QVERIFY2 returns only from press(), so the caller runs on.
    void press(const QString &name) const
    {
        auto *button = find<QAbstractButton>(name);
        QVERIFY2(button, qPrintable(name));
        button->click();
    }
};

}

class DownloadsScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Watches one slow transfer from its tile. The samples of the bar are taken on the store's
    // signals rather than by a timer, so a step is seen when the store reports it.
    void progressFollowsTheTransferInItsTile()
    {
        DownloadsFixture f;
        const QByteArray content = sampleBytes(2 * 1024 * 1024);
        f.serveSlowly("/slow.mp3", content);
        f.open();
        QVERIFY(runTask(f.harness.store->enqueue(downloadOf(QStringLiteral("slow")), f.harness.url("/slow.mp3"), false)));
        QTRY_VERIFY(f.screen->tile(QStringLiteral("slow")));
        // The pointer is kept to be compared with the page's tile after the transfer; a rebuilt
        // row would have another address.
        DownloadTile *tile = f.screen->tile(QStringLiteral("slow"));
        QList<double> seen;
        const auto look = [&] {
            // The bar is hidden outside the running states, and a value read then would say
            // nothing about what the user saw.
            if (tile->progressBar()->isVisible())
                seen << tile->progressBar()->value();
        };
        // Both signals are needed: the store reports changes of the list through one and progress
        // within a download through the other. The tile as context ends the connections when it is
        // destroyed.
        QObject::connect(f.harness.store.get(), &DownloadStore::itemsChanged, tile, look);
        QObject::connect(f.harness.store.get(), &DownloadStore::itemProgressed, tile, look);
        QTRY_VERIFY_WITH_TIMEOUT(f.harness.settled(QStringLiteral("slow")), 30'000);
        // The same tile took every event: progress never laid the page out again.
        QCOMPARE(f.screen->tile(QStringLiteral("slow")), tile);
        // Searches for a neighbouring pair in which the earlier value is greater. 0.2, 0.5, 0.4
        // would be caught at 0.5 and 0.4; equal neighbours are allowed.
        QVERIFY2(std::adjacent_find(seen.cbegin(), seen.cend(), std::greater<>()) == seen.cend(), "the bar went back");
        // Keeps the check above from passing on nothing: an empty list, or one with only 0 and 1,
        // never goes back either.
        QVERIFY2(std::any_of(seen.cbegin(), seen.cend(), [](double v) { return v > 0 && v < 1; }), "no bar part-way");
        const QString size = formatBytes(content.size(), appLocalizations());
        QCOMPARE(tile->statusLabel()->text(), QStringLiteral("Downloaded · ") + size);
        QVERIFY(!tile->progressBar()->isVisible());
        QVERIFY(f.find(QStringLiteral("export-slow")));
        QVERIFY(f.find(QStringLiteral("download-delete-slow")));
        // This is the only download in the store, so the storage in use equals the size of its
        // file.
        QCOMPARE(f.find<GlassLabel>(QStringLiteral("downloads-storage-used"))->text(), size);
    }

    // Shows that a resumed transfer asks for the remaining bytes only, and that the two parts
    // together give exactly the served file.
    void pauseStopsAndResumeContinuesFromWhereItWas()
    {
        DownloadsFixture f;
        // 3 MiB are 96 pieces at 5 ms, close to half a second, which leaves time to press pause
        // while the transfer is still running.
        const QByteArray content = sampleBytes(3 * 1024 * 1024, 9);
        f.serveSlowly("/long.mp3", content);
        f.open();
        QVERIFY(runTask(f.harness.store->enqueue(downloadOf(QStringLiteral("long")), f.harness.url("/long.mp3"), false)));
        // Pausing before the first byte would leave nothing to continue from, and the resume could
        // rightly start at 0.
        QTRY_VERIFY_WITH_TIMEOUT(f.harness.store->item(QStringLiteral("long"))->receivedBytes > 0, 20'000);
        f.press(QStringLiteral("download-pause-long"));
        // The press only asks for the pause; the status follows once the transfer has stopped.
        QTRY_COMPARE(f.harness.status(QStringLiteral("long")), DownloadItemStatus::paused);
        const DownloadTile *tile = f.screen->tile(QStringLiteral("long"));
        QVERIFY(tile->statusLabel()->text().startsWith(QStringLiteral("Paused · ")));
        // The pause button is gone in this state, so the resume button is the one to press next.
        QVERIFY(!f.find(QStringLiteral("download-pause-long")));

        f.press(QStringLiteral("download-resume-long"));
        QTRY_VERIFY_WITH_TIMEOUT(f.harness.settled(QStringLiteral("long")), 30'000);
        // Finds the first request for the file that carries a Range header. A whole download asked
        // for as "bytes=0-" would be found here too and then fail the check on its start.
        const auto ranged = std::find_if(f.harness.api.server.requests().cbegin(), f.harness.api.server.requests().cend(),
                                         [](const RecordedRequest &r) { return r.path() == "/long.mp3" && r.hasHeader("Range"); });
        QVERIFY2(ranged != f.harness.api.server.requests().cend(), "the resume did not ask for the rest");
        QVERIFY(!ranged->header("Range").startsWith("bytes=0-"));
        // The hash covers the whole file, so a byte lost, repeated or out of place where the parts
        // meet would change it.
        QCOMPARE(fileSha256(*f.harness.store->item(QStringLiteral("long"))->filePath), sha256(content));
    }

    void deleteAllUnderAStatusFilterDeletesOnlyWhatShows()
    {
        DownloadsFixture f;
        // The finished download sits between the two failed ones, so the filter has to pick rows
        // and cannot just cut the list at one end.
        f.addFailed(downloadOf(QStringLiteral("f1")));
        f.addDone(downloadOf(QStringLiteral("d1")));
        f.addFailed(downloadOf(QStringLiteral("f2")));
        f.open();
        // The filter hides d1 from the page but leaves it in the store, which is what delete all
        // has to respect.
        f.press(QStringLiteral("downloads-status-failed"));
        QVERIFY(f.find<AppChip>(QStringLiteral("downloads-status-failed"))->isSelected());
        QVERIFY(!f.screen->tile(QStringLiteral("d1")));
        QVERIFY(f.find(QStringLiteral("downloads-clear-filters"))->isVisible());

        f.press(QStringLiteral("downloads-delete-all"));
        QTRY_VERIFY(f.dialog());
        f.dialog()->actionButtons().last()->click();
        // f1 and f2 matched the filter and are gone from the store; d1 was hidden and stays.
        QTRY_COMPARE(f.ids(), QStringList{QStringLiteral("d1")});
        // Nothing left that matches: the filters stay, with the no-match line.
        QTRY_VERIFY(f.find(QStringLiteral("downloads-no-match")));
        QVERIFY(f.find(QStringLiteral("downloads-status-chips"))->isVisible());
        f.press(QStringLiteral("downloads-clear-filters"));
        // With the filter cleared, the remaining download is back on the page.
        QVERIFY(f.screen->tile(QStringLiteral("d1")));
    }

    void filtersNarrowTheListAndDeleteNeedsConfirmation()
    {
        DownloadsFixture f;
        DownloadItem anthem = downloadOf(QStringLiteral("a"), MediaKind::song, QStringLiteral("Rock Anthems"));
        DownloadItem other = downloadOf(QStringLiteral("b"), MediaKind::song, QStringLiteral("Calm"));
        // The word is in the subtitle only and in capitals, while the first item has it in its
        // title.
        other.subtitle = QStringLiteral("Soft ROCK band");
        DownloadItem film = downloadOf(QStringLiteral("m"), MediaKind::movie, QStringLiteral("Film"));
        f.addFailed(anthem);
        f.addFailed(other);
        f.addFailed(film);
        f.open();
        // The spaces around the query and the mixed case must not count: "  rOcK " finds both
        // "Rock Anthems" and "Soft ROCK band".
        QTest::keyClicks(f.find<GlassTextField>(QStringLiteral("downloads-search")), QStringLiteral("  rOcK "));
        QVERIFY(f.screen->tile(QStringLiteral("a")) && f.screen->tile(QStringLiteral("b")));
        QVERIFY(!f.screen->tile(QStringLiteral("m")));
        // Clearing has to empty the text field as well as the filter, or the field would show a
        // query that no longer applies.
        f.press(QStringLiteral("downloads-clear-filters"));
        QCOMPARE(f.find<GlassTextField>(QStringLiteral("downloads-search"))->text(), QString());
        QVERIFY(f.screen->tile(QStringLiteral("m")));

        f.press(QStringLiteral("downloads-kind-movie"));
        QVERIFY(!f.screen->tile(QStringLiteral("a")));
        // This choice replaces "movie" instead of adding to it. No podcast is stored, so nothing
        // matches, yet the storage line stays because it is not part of the filtered list.
        f.press(QStringLiteral("downloads-kind-podcast"));
        QVERIFY(f.find(QStringLiteral("downloads-no-match")));
        QVERIFY(f.find(QStringLiteral("downloads-storage"))->isVisible());
        // Back to all kinds first, or the song added next would be filtered out and get no tile.
        f.press(QStringLiteral("downloads-kind-all"));

        // Cancel keeps the download; the destructive action removes it.
        f.addDone(downloadOf(QStringLiteral("d")));
        // The page was open before the download existed; its tile has to come from the store's
        // signal alone.
        QTRY_VERIFY(f.screen->tile(QStringLiteral("d")));
        f.press(QStringLiteral("download-delete-d"));
        QTRY_VERIFY(f.dialog());
        f.dialog()->actionButtons().first()->click();
        QTRY_VERIFY(!f.dialog());
        // Checked only after the dialog has gone, so that a late delete from the cancelled dialog
        // would have had its chance to run.
        QVERIFY(f.harness.store->item(QStringLiteral("d")));
        f.press(QStringLiteral("download-delete-d"));
        QTRY_VERIFY(f.dialog());
        f.dialog()->actionButtons().last()->click();
        QTRY_VERIFY(!f.harness.store->item(QStringLiteral("d")));
        QTRY_VERIFY(!f.screen->tile(QStringLiteral("d")));
    }

    // One row for a state and what its tile shows: the line of text, the buttons and whether there
    // is a bar. The test sets the received bytes to a quarter of the total, which gives the
    // numbers in the lines.
    void statusTable_data()
    {
        QTest::addColumn<DownloadItemStatus>("status");
        QTest::addColumn<bool>("requiresWiFi");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<bool>("bar");
        using S = DownloadItemStatus;
        const QStringList none;
        // Nothing can be done with a download that is still being prepared, so no button is
        // expected.
        QTest::newRow("resolving") << S::resolving << false << qint64(0) << "Preparing…" << none << false;
        QTest::newRow("queued") << S::queued << false << qint64(2048) << "Queued · 2.0 KB" << QStringList{"resume", "more"} << true;
        // Together with the cellular link the test sets up, requiresWiFi changes the wording and
        // adds the button to change the setting; the plain queued row has neither.
        QTest::newRow("queued for Wi-Fi on cellular")
            << S::queued << true << qint64(2048) << "Waiting for Wi-Fi · 2.0 KB" << QStringList{"resume", "more", "change-setting"} << true;
        // 4096 bytes in total and 4096 / 4 = 1024 received give "1.0 KB of 4.0 KB".
        QTest::newRow("downloading") << S::downloading << false << qint64(4096) << "1.0 KB of 4.0 KB" << QStringList{"pause"} << true;
        // A paused row names the total of 4.0 KB, not the 1.0 KB received, and has no bar.
        QTest::newRow("paused") << S::paused << false << qint64(4096) << "Paused · 4.0 KB" << QStringList{"resume"} << false;
        // A total of 0 means that the size is unknown, and the size is then left out instead of
        // shown as zero.
        QTest::newRow("done, size unknown") << S::done << false << qint64(0) << "Downloaded" << QStringList{"delete"} << false;
        QTest::newRow("done") << S::done << false << qint64(4096) << "Downloaded · 4.0 KB" << QStringList{"delete"} << false;
        QTest::newRow("failed") << S::failed << false << qint64(0) << "Failed" << QStringList{"retry"} << false;
        QTest::newRow("integrity") << S::integrityFailed << false << qint64(0) << "Verification failed" << QStringList{"retry"} << false;
        QTest::newRow("premium") << S::premiumLocked << false << qint64(0) << "Premium required" << QStringList{"renew"} << false;
        QTest::newRow("canceled") << S::canceled << false << qint64(0) << "Cancelled" << QStringList{"delete"} << false;
    }
    void statusTable()
    {
        QFETCH(DownloadItemStatus, status);
        QFETCH(bool, requiresWiFi);
        QFETCH(qint64, total);
        QFETCH(QString, line);
        QFETCH(QStringList, actions);
        QFETCH(bool, bar);
        // Cellular for the whole table; rows without requiresWiFi are not affected by it.
        DownloadsFixture f(QStringLiteral("en"), QList<ConnectionType>{ConnectionType::mobile});
        DownloadsController controller;
        DownloadItem item = downloadOf(QStringLiteral("x"));
        item.status = status;
        item.requiresWiFi = requiresWiFi;
        item.totalBytes = total;
        item.receivedBytes = total / 4;
        // Built straight from an item the store does not hold, so states that are hard to reach by
        // a real transfer can be shown. It is declared after the fixture and therefore destroyed
        // before the window that is its parent.
        DownloadTile tile(controller, item, &f.window);
        QCOMPARE(tile.statusLabel()->text(), line);
        // The tile itself is never shown, so isVisible() would be false for the bar in any state;
        // isVisibleTo() asks whether it would appear with the tile.
        QCOMPARE(tile.progressBar()->isVisibleTo(&tile), bar);
        QStringList shown;
        // The buttons are collected in this fixed order and compared as an ordered list, so the
        // expected actions in the table must follow it: "resume", "more", "change-setting".
        for (const char *kind : {"resume", "more", "pause", "delete", "retry", "renew", "change-setting"}) {
            if (tile.findChild<QWidget *>(QStringLiteral("download-%1-x").arg(QLatin1String(kind))))
                shown << kind;
        }
        QCOMPARE(shown, actions);
        // Each button reads as its verb and the title.
        for (const QString &kind : actions) {
            // An action that is not an AppIconButton is passed over here; its presence was already
            // checked above.
            if (auto *button = tile.findChild<AppIconButton *>(QStringLiteral("download-%1-x").arg(kind)))
                QVERIFY2(button->label().endsWith(QStringLiteral(" Title x")), qPrintable(button->label()));
        }
    }

    // A download that failed on a full disk says why; other failures stay "Failed".
    void aStorageFailureSaysSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("line");
        QTest::newRow("en, disk full") << "en" << "insufficient storage" << "Failed · Not enough storage space";
        QTest::newRow("fa, disk full") << "fa" << "insufficient storage"
                                       << QStringLiteral("ناموفق، فضای ذخیره\u200cسازی کافی نیست");
        // Any text in error would leave a trace if it were shown as it is; this one must not reach
        // the line.
        QTest::newRow("en, connection") << "en" << "connection error: refused" << "Failed";
        QTest::newRow("fa, connection") << "fa" << "connection error: refused" << QStringLiteral("ناموفق");
    }
    void aStorageFailureSaysSo()
    {
        QFETCH(QString, language);
        QFETCH(QString, error);
        QFETCH(QString, line);
        // The language is in force before the tile is made, since the tile writes its line when it
        // is built.
        DownloadsFixture f(language);
        DownloadsController controller;
        DownloadItem item = downloadOf(QStringLiteral("x"));
        item.status = DownloadItemStatus::failed;
        item.error = error;
        DownloadTile tile(controller, item, &f.window);
        QCOMPARE(tile.statusLabel()->text(), line);
    }

    // Waiting for Wi-Fi is claimed only when the link is known to be cellular. An unknown link
    // does not block, because the page could otherwise name a reason that is not true.
    void wifiWaitNeedsAKnownMeteredLink_data()
    {
        QTest::addColumn<std::optional<QList<ConnectionType>>>("link");
        QTest::addColumn<bool>("blocked");
        // The optional itself is empty here: no answer about the link, not an answer without
        // connections.
        QTest::newRow("unknown") << std::optional<QList<ConnectionType>>() << false;
        QTest::newRow("wired") << std::optional(QList<ConnectionType>{ConnectionType::ethernet}) << false;
        QTest::newRow("wifi") << std::optional(QList<ConnectionType>{ConnectionType::wifi}) << false;
        QTest::newRow("cellular") << std::optional(QList<ConnectionType>{ConnectionType::mobile}) << true;
    }
    void wifiWaitNeedsAKnownMeteredLink()
    {
        QFETCH(std::optional<QList<ConnectionType>>, link);
        QFETCH(bool, blocked);
        DownloadsFixture f(QStringLiteral("en"), link);
        DownloadsController controller;
        DownloadItem item = downloadOf(QStringLiteral("w"));
        item.requiresWiFi = true;
        // The item still has the status a new DownloadItem starts with, so the link alone decides.
        QCOMPARE(controller.isWifiBlocked(item), blocked);
        item.status = DownloadItemStatus::paused;
        // A paused download waits for the user and not for the network, so it is not blocked on
        // cellular either.
        QVERIFY(!controller.isWifiBlocked(item));
    }

    // A lower number comes earlier: from 5, bump goes to 4 and send to back to 6. The range ends
    // at 0 and 10, and a move past an end leaves the value where it is.
    void priorityMovesStayWithinTheQueue_data()
    {
        QTest::addColumn<int>("priority");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("expected");
        QTest::newRow("bump default") << 5 << true << 4;
        QTest::newRow("back default") << 5 << false << 6;
        QTest::newRow("bump first") << 0 << true << 0;
        QTest::newRow("back last") << 10 << false << 10;
    }
    void priorityMovesStayWithinTheQueue()
    {
        QFETCH(int, priority);
        QFETCH(bool, up);
        QFETCH(int, expected);
        DownloadsFixture f;
        DownloadItem item = downloadOf(QStringLiteral("p"));
        item.priority = priority;
        // A failed download stays in the store without a transfer running, so nothing but the
        // controller changes its priority.
        f.addFailed(item);
        DownloadsController controller;
        up ? controller.bump(QStringLiteral("p")) : controller.sendToBack(QStringLiteral("p"));
        QCOMPARE(f.harness.store->item(QStringLiteral("p"))->priority, expected);
    }

    void groupsAndBulkDeletes()
    {
        DownloadsFixture f;
        // The seriesId makes it part of a group, and the subtitle gives the name of the show.
        DownloadItem e1 = downloadOf(QStringLiteral("e1"), MediaKind::series);
        e1.seriesId = QStringLiteral("show");
        e1.subtitle = QStringLiteral("The Show");
        DownloadItem t1 = downloadOf(QStringLiteral("t1"));
        t1.albumId = QStringLiteral("lp");
        t1.subtitle = QStringLiteral("The Album");
        // Copied to share the albumId and the subtitle, which puts both tracks in one album. Both
        // ids are then replaced, since the store tells downloads apart by id.
        DownloadItem t2 = t1;
        t2.id = t2.mediaId = QStringLiteral("t2");
        DownloadItem e2 = e1;
        e2.id = e2.mediaId = QStringLiteral("e2");
        DownloadItem movie = downloadOf(QStringLiteral("mv"), MediaKind::movie);
        // Added with the album's tracks between the two episodes, so the page must gather groups
        // itself and cannot rely on neighbours.
        for (const DownloadItem &item : {e1, t1, t2, e2, movie})
            f.addFailed(item);
        f.open();
        // Series open, albums closed, singles after them.
        QVERIFY(f.screen->tile(QStringLiteral("e1")) && f.screen->tile(QStringLiteral("e2")));
        // A closed group makes no tiles for its tracks, so the lookup gives null and not a hidden
        // tile.
        QVERIFY(!f.screen->tile(QStringLiteral("t1")));
        QVERIFY(f.screen->tile(QStringLiteral("mv")));
        f.press(QStringLiteral("album-lp-toggle"));
        QVERIFY(f.screen->tile(QStringLiteral("t1")) && f.screen->tile(QStringLiteral("t2")));
        // The name in the label comes from the subtitle of the tracks, as the items carry no other
        // album title.
        QCOMPARE(f.find<AppIconButton>(QStringLiteral("album-lp-delete"))->label(), QStringLiteral("Delete The Album downloads"));

        f.press(QStringLiteral("album-lp-delete"));
        QTRY_VERIFY(f.dialog());
        f.dialog()->actionButtons().last()->click();
        // Both tracks went with the one confirmation; the others keep the order in which they were
        // added.
        QTRY_COMPARE(f.ids(), (QStringList{"e1", "e2", "mv"}));

        // Kind filter "movie": delete all takes the movie only.
        f.screen->controller()->setKindFilter(MediaKind::movie);
        // Called on the controller directly, it deletes without asking; the confirmation belongs
        // to the page's button. The filter still applies, so the two episodes stay.
        runTask(f.screen->controller()->removeAll());
        QCOMPARE(f.ids(), (QStringList{"e1", "e2"}));
    }

    void emptyPageAndDisplayTitle()
    {
        DownloadsFixture f;
        f.open();
        // Both parts exist from the start and only their visibility changes, so the list area is
        // found even though it is hidden.
        QVERIFY(f.find(QStringLiteral("downloads-empty"))->isVisible());
        QVERIFY(!f.find(QStringLiteral("downloads-scroll"))->isVisible());
        // QString("") is empty but not null, so downloadOf() keeps it and the display title has to
        // supply a replacement.
        DownloadItem untitled = downloadOf(QStringLiteral("u"), MediaKind::song, QString(""));
        QCOMPARE(downloadItemDisplayTitle(appLocalizations(), untitled), QStringLiteral("Unavailable item"));
        // The page is already open, so the change from the empty state to the list comes from the
        // store's signal.
        f.addFailed(untitled);
        QTRY_VERIFY(f.find(QStringLiteral("downloads-scroll"))->isVisible());
        QVERIFY(f.find(QStringLiteral("download-retry-u")));
    }

    // The page opened before the list kept on disk is read (the list is read once the
    // first frame is out) shows that it is loading, not that there are no downloads,
    // then the list as it arrives.
    void aPageOpenedBeforeTheListIsReadShowsLoadingThenTheList_data() { addLanguageRows(); }
    void aPageOpenedBeforeTheListIsReadShowsLoadingThenTheList()
    {
        QFETCH(QString, language);
        DownloadsFixture f(language);
        // Finished before the restart, so that the list on disk has an entry to be read back.
        f.addDone(downloadOf(QStringLiteral("m1"), MediaKind::movie, QStringLiteral("Night Train")));
        f.harness.restartUnread();
        // The page finds its store through the process-wide pointer, so the harness's store is
        // registered again after the restart and before the page opens.
        setDownloadStore(f.harness.store.get());
        f.open();
        QWidget *loading = f.find(QStringLiteral("downloads-loading"));
        QVERIFY(loading && loading->isVisible());
        // An unread list looks the same as an empty one by its count; the page must not take the
        // first for the second.
        QVERIFY(!f.find(QStringLiteral("downloads-empty"))->isVisible());
        QVERIFY(!f.find(QStringLiteral("download-m1")));
        auto *indicator = loading->findChild<QWidget *>();
        QVERIFY(indicator);
        // A spinner has no text, so a screen reader depends on this name, which follows the
        // language of the row.
        QCOMPARE(indicator->accessibleName(), QString(appLocalizations().deferredLoadingSemantic));

        // Reads the list from disk. The page is open already and has to replace the loading state
        // without being reopened.
        runTask(f.harness.store->boot(QStringLiteral("Done"), QStringLiteral("Failed"), 3));
        QTRY_VERIFY(f.find(QStringLiteral("download-m1")));
        QVERIFY(f.find(QStringLiteral("downloads-scroll"))->isVisible());
        QVERIFY(!loading->isVisible());
    }

    // A run without downloads (sample mode) lists no title as offline, however many
    // pages were browsed, and says downloads are not here yet.
    void withoutDownloadsThePageSaysSoAndListsNothing_data() { addLanguageRows(); }
    void withoutDownloadsThePageSaysSoAndListsNothing()
    {
        QFETCH(QString, language);
        DownloadsFixture f(language);
        AppCache cache;
        setAppCache(&cache);
        // Process-wide, so the guard below turns it on again; later tests would otherwise find a
        // run without downloads.
        setDownloadsAvailable(false);
        // Declared after the cache and so run before the cache is destroyed, which keeps the
        // process-wide pointer from outliving it. It also runs when a QVERIFY leaves the test
        // early.
        const auto restore = qScopeGuard([] {
            setDownloadsAvailable(true);
            setAppCache(nullptr);
        });
        // A browsed title that could be offered for offline use in a normal run; here it must not
        // appear.
        cache.details().put(QStringLiteral("movie:t1"),
                            MediaItem(MediaItem::Fields{.id = QStringLiteral("t1"), .title = QStringLiteral("Desert Runner"),
                                                        .kind = MediaKind::movie}));
        f.open();
        QVERIFY(f.find(QStringLiteral("downloads-empty"))->isVisible());
        QStringList shown;
        // The page keeps the widgets of its other states hidden, so only labels visible up to the
        // window count as shown.
        for (const GlassLabel *label : f.window.findChildren<GlassLabel *>())
            if (label->isVisibleTo(&f.window))
                shown << label->text();
        QVERIFY2(shown.contains(QString(appLocalizations().detailDownloadsComingSoon)), qPrintable(shown.join(u'|')));
        QVERIFY2(!shown.contains(QStringLiteral("Desert Runner")), qPrintable(shown.join(u'|')));
        // The usual empty message would suggest that downloads can be added, so it must give way
        // to the line about downloads coming later.
        QVERIFY2(!shown.contains(QString(appLocalizations().downloadsEmptyMessage)), qPrintable(shown.join(u'|')));
    }

    // The titles kept for browsing offline are the viewer's own, as its profile may see
    // them: a mature title is not offered to a profile not known to be unrestricted, and a
    // page cached for another account or profile is not offered at all.
    void availableOfflineKeepsToWhatTheViewerMaySee_data() { addLanguageRows(); }
    void availableOfflineKeepsToWhatTheViewerMaySee()
    {
        QFETCH(QString, language);
        DownloadsFixture f(language);
        AppCache cache;
        setAppCache(&cache);
        // Not hydrated, so nothing is known about the profile's restriction. It takes the place of
        // the fixture's cache, which has the profile as unrestricted.
        ActiveProfileMaturityCache maturity;
        setAppActiveProfileCache(&maturity);
        const auto restore = qScopeGuard([] {
            setAppActiveProfileCache(nullptr);
            setAppCache(nullptr);
        });
        const auto movie = [](const QString &id, bool mature) {
            return MediaItem(MediaItem::Fields{.id = id, .title = QStringLiteral("Title ") + id, .kind = MediaKind::movie,
                                               .isExplicit = mature});
        };
        // The part before "|" in a key names the account and profile a page was cached for. The
        // first two keys have none and count as the current viewer's; the third belongs to someone
        // else.
        cache.details().put(QStringLiteral("movie:family"), movie(QStringLiteral("family"), false));
        cache.details().put(QStringLiteral("movie:adult"), movie(QStringLiteral("adult"), true));
        cache.details().put(QStringLiteral("someone-else:p:p9|movie:theirs"), movie(QStringLiteral("theirs"), false));
        const auto offered = [&f] {
            QStringList ids;
            for (const GlassListTile *tile : f.window.findChildren<GlassListTile *>())
                if (tile->objectName().startsWith(QLatin1String("offline-")))
                    ids << tile->objectName();
            // Sorted, so that the test does not depend on the order in which the cache or the page
            // lists them.
            ids.sort();
            return ids;
        };
        f.open();
        QTRY_VERIFY(f.find(QStringLiteral("downloads-offline")));
        // "adult" is mature and the restriction is unknown, so it is held back; "theirs" is not
        // mature but is cached for another viewer.
        QCOMPARE(offered(), QStringList{QStringLiteral("offline-family")});
        // Removes the first page before the second is opened, or its tiles would be found as well.
        // The pointer is cleared so that the fixture does not delete it again.
        delete f.frame;
        f.frame = nullptr;

        // Known unrestricted: the mature title is offered too.
        ProfileMaturitySnapshotStore(f.stores.preferences).writeEntry(activeProfileId().value(), false);
        // Reads the preferences once more, as the cache does not yet know the entry just written.
        maturity.hydrate(f.stores.preferences);
        f.open();
        QTRY_VERIFY(f.find(QStringLiteral("downloads-offline")));
        // "theirs" is still missing: knowing the profile to be unrestricted does not open pages
        // cached for others.
        QCOMPARE(offered(), (QStringList{QStringLiteral("offline-adult"), QStringLiteral("offline-family")}));
    }

    // The sheet appears only when there is a choice to make: no quality gives no result, a single
    // one is taken at once, and two open the sheet.
    void qualityPicker()
    {
        DownloadsFixture f;
        const DownloadQuality sd{QStringLiteral("SD"), QStringLiteral("sd"), 1024};
        const DownloadQuality hd{QStringLiteral("HD"), QStringLiteral("hd"), std::nullopt};
        QVERIFY(!runTask(showQualityPicker(&f.window, {})));
        QCOMPARE(runTask(showQualityPicker(&f.window, {hd}))->id, QStringLiteral("hd"));
        // The single quality was returned without a sheet being left in the window.
        QVERIFY(!f.window.findChild<GlassSheet *>());

        std::optional<DownloadQuality> chosen;
        bool finished = false;
        // Run as a coroutine of its own because the choice is made by a click further down, while
        // the picker is waiting. The lambda is a named variable: its captures live in it, so it
        // must last as long as the coroutine.
        auto picking = [&]() -> QCoro::Task<void> {
            auto task = showQualityPicker(&f.window, {sd, hd});
            chosen = co_await std::move(task);
            finished = true;
        };
        // Runs up to the open sheet and comes back here; the task is kept until the choice has
        // been made.
        auto running = picking();
        QTRY_VERIFY(f.find<GlassListTile>(QStringLiteral("quality-1")));
        // 1024 bytes read as "1.0 KB"; a quality of unknown size has an empty subtitle and not a
        // zero.
        QCOMPARE(f.find<GlassListTile>(QStringLiteral("quality-0"))->subtitle(), QStringLiteral("1.0 KB"));
        QCOMPARE(f.find<GlassListTile>(QStringLiteral("quality-1"))->subtitle(), QString());
        f.find<GlassListTile>(QStringLiteral("quality-1"))->click();
        QTRY_VERIFY(finished);
        QCOMPARE(chosen->id, QStringLiteral("hd"));
    }

    void returnOnAFinishedRowOpensItsTitle_data() { addLanguageRows(); }
    void returnOnAFinishedRowOpensItsTitle()
    {
        QFETCH(QString, language);
        DownloadsFixture f(language);
        const std::unique_ptr<Router> router = createAppRouter();
        HistoryService history;
        history.attach(*router);
        setAppHistory(&history);
        // Declared after the history, so the process-wide pointer is cleared before the history
        // goes.
        const auto unset = qScopeGuard([] { setAppHistory(nullptr); });
        // Titles the app knows only from their downloads: no history, no offline cache.
        f.addDone(downloadOf(QStringLiteral("m1"), MediaKind::movie, QStringLiteral("Night Train")));
        f.addFailed(downloadOf(QStringLiteral("s2"), MediaKind::song, QStringLiteral("Lost Song")));
        f.open();
        // Kept for comparison, because Return on the failed row must leave the location as it is.
        const QString start = router->location();

        // The rows take focus from the keys; only the finished one opens.
        auto *failed = f.find<DownloadTile>(QStringLiteral("download-s2"));
        auto *done = f.find<DownloadTile>(QStringLiteral("download-m1"));
        QVERIFY(failed && done);
        // A reader hears each row by its title and state; only the one that opens is a button.
        for (DownloadTile *tile : {failed, done}) {
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(tile);
            QVERIFY(read);
            QVERIFY2(read->text(QAccessible::Name).startsWith(tile->item().title), qPrintable(read->text(QAccessible::Name)));
            // A name longer than the title shows that the state is read along with it.
            QVERIFY(read->text(QAccessible::Name).size() > tile->item().title.size());
            // The role promises what Return does: the finished row acts and is a button, the
            // failed one does not and is a list item.
            QCOMPARE(read->role(), tile == done ? QAccessible::Button : QAccessible::ListItem);
        }
        failed->setFocus(Qt::TabFocusReason);
        QVERIFY(failed->hasFocus());
        QTest::keyClick(failed, Qt::Key_Return);
        QCOMPARE(router->location(), start);
        // The finished row was added first and sits above the failed one, so Up has to reach it.
        QTest::keyClick(failed, Qt::Key_Up);
        QTRY_COMPARE(QApplication::focusWidget(), done);
        QTest::keyClick(done, Qt::Key_Return);
        // The route is made of the kind and the media id, both known from the download alone.
        QCOMPARE(router->location(), QStringLiteral("/movie/m1"));
    }

    // An episode, of a series or of a podcast, has no page of its own: Return on its
    // finished row plays its file instead of opening a page by the episode's id.
    void returnOnAFinishedEpisodePlaysItsFile()
    {
        DownloadsFixture f(QStringLiteral("en"));
        const std::unique_ptr<Router> router = createAppRouter();
        HistoryService history;
        history.attach(*router);
        setAppHistory(&history);
        QList<MediaItem> played;
        // Takes the place of the player and only records what it is asked to play. It refers to
        // played, so the guard below removes it before that list is destroyed.
        setGatedPlayEntry([&played](QWidget *, const QList<MediaItem> &items, const GatedPlayOptions &) { played << items; });
        const auto unset = qScopeGuard([] {
            setAppHistory(nullptr);
            setGatedPlayEntry({});
        });
        DownloadItem episode = downloadOf(QStringLiteral("e1"), MediaKind::series, QStringLiteral("Episode 1"));
        // This episode is recognised through its series; the podcast one below has no more than
        // its kind.
        episode.seriesId = QStringLiteral("sr1");
        episode.episodeNumber = 1;
        f.addDone(episode);
        f.addDone(downloadOf(QStringLiteral("pe1"), MediaKind::podcast, QStringLiteral("Pilot")));
        f.open();
        const QString start = router->location();
        for (const QString &id : {QStringLiteral("e1"), QStringLiteral("pe1")}) {
            auto *tile = f.find<DownloadTile>(QStringLiteral("download-") + id);
            QVERIFY2(tile, qPrintable(id));
            tile->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(tile, Qt::Key_Return);
            QCOMPARE(router->location(), start);
            QVERIFY(!played.isEmpty());
            QCOMPARE(played.last().id(), id);
            const std::optional<MediaSource> &source = played.last().source();
            QVERIFY(source);
            // Takes the video address, else the audio one, else an empty URL. The empty one is not
            // a local file, so a source with neither address fails here too.
            QVERIFY(source->videoUrl().value_or(source->audioUrl().value_or(QUrl())).isLocalFile());
        }
        // One item for each of the two rows: a Return neither played twice nor queued neighbours
        // along.
        QCOMPARE(played.size(), 2);
    }

    // A long list makes only the rows near the view. The arrows walk down through every
    // row in order, the view following and making the rows it reaches, each read by its
    // title and state; rows far behind are let go, and Up walks back.
    void aLongListMakesRowsAsTheyComeIntoView_data() { addLanguageRows(); }
    void aLongListMakesRowsAsTheyComeIntoView()
    {
        QFETCH(QString, language);
        DownloadsFixture f(language);
        // A history of this test's own, so the list starts at its top.
        const std::unique_ptr<Router> router = createAppRouter();
        HistoryService history;
        history.attach(*router);
        setAppHistory(&history);
        const auto unset = qScopeGuard([] { setAppHistory(nullptr); });
        constexpr int kListed = 90;
        // Pads the number to two digits, so index 7 gives "row07".
        const auto id = [](int index) { return QStringLiteral("row%1").arg(index, 2, 10, QLatin1Char('0')); };
        // Failed downloads need no file, which makes 90 rows cheap, and they still take the focus.
        for (int i = 0; i < kListed; ++i)
            f.addFailed(downloadOf(id(i)));
        // The view follows the focus, as in the app's window.
        FocusReveal::install(&f.window);
        f.open();
        // Counts the rows that exist now: tile() gives null for a download whose row has not been
        // made or was let go.
        const auto made = [&] {
            int count = 0;
            for (int i = 0; i < kListed; ++i)
                count += f.screen->tile(id(i)) ? 1 : 0;
            return count;
        };
        QTRY_VERIFY(f.screen->tile(id(0)));
        // Fewer than 45 of the 90 rows exist at the top; the exact number depends on heights and
        // is left open.
        QVERIFY2(made() < kListed / 2, qPrintable(QString::number(made())));
        QVERIFY(!f.screen->tile(id(kListed - 1)));

        f.screen->tile(id(0))->setFocus(Qt::OtherFocusReason);
        for (int i = 1; i < kListed; ++i) {
            // What the page posted runs before the next key, as the event loop runs it
            // between a user's presses.
            QApplication::processEvents();
            // Sent to whatever has the focus, as a real key would be, so a row that lost it would
            // break the walk at once.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            // The tile is looked up again while waiting, because the key press may be what makes
            // the row.
            QTRY_VERIFY2(f.screen->tile(id(i)) && f.screen->tile(id(i))->hasFocus(),
                         qPrintable(id(i) + QStringLiteral(" focused: ") + QApplication::focusWidget()->objectName()));
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(f.screen->tile(id(i)));
            QVERIFY(read && read->text(QAccessible::Name).startsWith(QStringLiteral("Title ") + id(i)));
        }
        QVERIFY(FocusReveal::isInView(f.screen->tile(id(kListed - 1))));
        // The first row is let go once the view is far below it; the count after it shows that
        // rows did not pile up on the way down.
        QTRY_VERIFY(!f.screen->tile(id(0)));
        QVERIFY2(made() < kListed / 2, qPrintable(QString::number(made())));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        // From the last row, index 89, Up leads to index 88.
        QTRY_VERIFY(f.screen->tile(id(kListed - 2)) && f.screen->tile(id(kListed - 2))->hasFocus());

        // The view moved away from the focused row (a wheel, a drag of the bar): the
        // row's neighbours stay, so the arrows go on from it.
        f.find<QScrollArea>(QStringLiteral("downloads-scroll"))->verticalScrollBar()->setValue(0);
        QTRY_VERIFY(f.screen->tile(id(0)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        // The focus was still on index 88 although the view stood at the top, so Up leads to index
        // 87 and not to a row near the top.
        QTRY_VERIFY(f.screen->tile(id(kListed - 3)) && f.screen->tile(id(kListed - 3))->hasFocus());
    }

    void screenshots_data() { addLanguageRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        DownloadsFixture f(language);
        const QByteArray content = sampleBytes(4 * 1024 * 1024, 5);
        // 4 MiB in pieces of 256 KiB are 16 pieces, 50 ms apart, about 0.8 s: slow enough for the
        // running download to be caught part-way.
        f.serveSlowly("/shot.mp4", content, 256 * 1024, 50);
        f.addDone(downloadOf(QStringLiteral("done"), MediaKind::movie, QStringLiteral("Night Train")));
        f.addFailed(downloadOf(QStringLiteral("failed"), MediaKind::song, QStringLiteral("Lost Song")));
        QVERIFY(runTask(f.harness.store->enqueue(downloadOf(QStringLiteral("paused"), MediaKind::song, QStringLiteral("Slow River")),
                                                 f.harness.url("/shot.mp4"), false)));
        // Some bytes must have arrived first, so that the picture shows a download stopped on its
        // way.
        QTRY_VERIFY_WITH_TIMEOUT(f.harness.store->item(QStringLiteral("paused"))->receivedBytes > 0, 20'000);
        QVERIFY(f.harness.store->pause(QStringLiteral("paused")));
        // Waited for before the next download starts, so that the two are in different states when
        // the page opens.
        QTRY_COMPARE(f.harness.status(QStringLiteral("paused")), DownloadItemStatus::paused);
        QVERIFY(runTask(f.harness.store->enqueue(downloadOf(QStringLiteral("running"), MediaKind::movie, QStringLiteral("Open Sky")),
                                                 f.harness.url("/shot.mp4"), false)));
        QTRY_VERIFY_WITH_TIMEOUT(f.harness.store->item(QStringLiteral("running"))->receivedBytes > 0, 20'000);
        f.open();
        QCOMPARE(f.screen->layoutDirection(), language == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("downloads-%1.png").arg(language)));
        // Stops the transfer that was kept running for the picture, before the fixture is taken
        // down.
        f.harness.store->pause(QStringLiteral("running"));
    }
};

QTEST_MAIN(DownloadsScreenTest)
#include "tst_downloads_screen.moc"
