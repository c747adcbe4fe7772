/*
 * Qt tests that drive downloads from the detail screens and the media preview sheet, with a real
 * download store fed by a loopback server. The tests build a DetailDownloadFixture, which points
 * app-wide hooks at its own members and clears them again when it goes, so two fixtures must not
 * be alive at once. A download test scripts its manifests first, starts the download or presses a
 * control, waits for the window to settle, and answers whatever sheet opened. It then checks the
 * outcome in the store, the toast, the opened links or the server's request count.
 */
#include "app/startup/PlaybackServiceStartup.h"
#include "CatalogueFixtures.h"
#include "core/cache/AppCache.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/playback/service/RemotePlaybackService.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/media/CardPreview.h"
#include "core/widgets/media/DownloadBulbNotification.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "DownloadStoreHarness.h"
#include "features/details/actions/DetailDownloads.h"
#include "features/details/data/RemoteDetailRepository.h"
#include "features/details/screens/AlbumDetailScreen.h"
#include "features/details/screens/MovieDetailScreen.h"
#include "features/details/screens/SeriesDetailScreen.h"
#include "features/details/widgets/MediaPreviewSheet.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "RecordingLinkPort.h"
#include "ScopedLanguage.h"
#include "Screenshots.h"
#include "SettleWait.h"
#include "TaskProbe.h"

#include <QApplication>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// Fields not named here keep their defaults, which is what lets previewButtonsFollowTheKind expect
// a preview with no meta line and no description.
MediaItem titleOf(const QString &id, MediaKind kind, const QString &title, bool premium = false)
{
    return MediaItem(MediaItem::Fields{.id = id, .title = title, .subtitle = QStringLiteral("Sara N."), .kind = kind,
                                       .artSeed = 3, .premiumFlag = premium});
}

// Builds the playback manifest the server answers with, one entry per path and size. The order of
// the list is kept, and the picker tests depend on it.
QByteArray manifestWith(const QList<QPair<QString, qint64>> &downloads, const QUrl &base)
{
    QJsonArray qualities;
    for (const auto &[path, size] : downloads) {
        // The quality is read from the file name: "/m1-fhd.mp4" gives "fhd.mp4" after the last
        // dash, then "fhd" before the first dot. A path without a dash before its quality would
        // yield a wrong label.
        const QString quality = path.section(QLatin1Char('-'), -1).section(QLatin1Char('.'), 0, 0);
        // The address must be absolute, so the path is resolved against the server's base. The
        // size is the same number serveManifest uses for the body length, so the announced and
        // served sizes agree.
        qualities.append(QJsonObject{{"url", base.resolved(QUrl(path)).toString()}, {"quality", quality}, {"size_bytes", size}});
    }
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"download", QJsonObject{{"qualities", qualities}}},
                                                          {"downloadable", true}}}})
        .toJson();
}

// The download bulbs that set off over a window, by where they started (global): each
// is seen as it shows, before its flight ends and it goes.
class BulbWatch : public QObject {
public:
    // Only direct children of the window are seen, because Qt sends child events to the parent
    // itself and not to its ancestors.
    explicit BulbWatch(QWidget *window) { window->installEventFilter(this); }
    QList<QPointF> origins;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // ChildPolished and not ChildAdded: when a child is added from its constructor it is still
        // a bare QObject or QWidget, and the cast to the bulb type would fail.
        if (event->type() == QEvent::ChildPolished)
            if (auto *bulb = qobject_cast<DownloadBulbNotification *>(static_cast<QChildEvent *>(event)->child()))
                origins << bulb->origin();
        // False lets the event go on to the window, so watching changes nothing.
        return false;
    }
};

// A signed-in user on a page in a window, the real download store on loopback, and the
// app's playback service answering manifests from the same server.
struct DetailDownloadFixture {
    ScopedLanguage language;
    // Declared before playback, which takes its client, and before window. Members are destroyed
    // in reverse, so the widgets go first, while the store and the server still exist.
    DownloadStoreHarness h;
    RemotePlaybackService playback{h.api.client};
    RecordingLinkPort links;
    QWidget window;
    QWidget *page;
    // Read by the premiumAllowed port at each call, so a test may change it after construction, as
    // the free user tests do.
    bool premium = true;

    explicit DetailDownloadFixture(const QString &code = QStringLiteral("en")) : language(code)
    {
        // The layout direction belongs to the application, not to the window, so it is set for
        // both cases here and put back in the destructor.
        QApplication::setLayoutDirection(code == "fa" ? Qt::RightToLeft : Qt::LeftToRight);
        setDownloadStore(h.store.get());
        setAppPlaybackRepository(&playback);
        setAppPlaybackManifestSource(&playbackServiceManifestSource());
        // The port captures this, so the fixture has to stay where it was built and must clear the
        // ports before it dies.
        setDetailDownloadPorts({.isSignedIn = [] { return true; },
                                .premiumAllowed = [this](const MediaItem &) { return premium; }});
        window.resize(800, 700);
        page = new QWidget(&window);
        // The page has no layout to size it, so it is given the window's size by hand.
        page->resize(window.size());
        DpadTraversalPolicy::install(&window);
        window.show();
        // QApplication::focusWidget() is null unless a window is active, and the keyboard tests
        // send their keys to that widget.
        QApplication::setActiveWindow(&window);
    }
    ~DetailDownloadFixture()
    {
        // An overlay left open by a test is closed first, while the ports and the store it may
        // still use are in place.
        GlassOverlayHost::dismissTopIn(&window);
        setDetailDownloadPorts({});
        setAppPlaybackManifestSource(nullptr);
        setAppPlaybackRepository(nullptr);
        setDownloadStore(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    // The window at rest as the user sees it: what was asked for has come, is laid out
    // and shown, its focus placed, and nothing still moves. A control found before then
    // may not be showing yet, and a press on it is one no user could make.
    bool settled() { return waitSettled(&window, h.clock); }
    // Given as the QVERIFY2 message beside settled(), so that a failed wait says what was still
    // pending.
    QByteArray underway() const { return "still underway: " + underwayIn(&window); }
    QByteArray manifestPath(const QString &id) const { return "/media/" + id.toLatin1() + "/playback"; }
    // Scripts the manifest of one title and a route for each of its files. Call it before the
    // download starts, or the request finds no route.
    void serveManifest(const QString &id, const QList<QPair<QString, qint64>> &downloads)
    {
        // The body is built once, at registration, and held by value in the lambda, since the
        // arguments are gone by the time a request arrives.
        h.api.server.route(manifestPath(id), [body = manifestWith(downloads, h.api.server.baseUrl())](const RecordedRequest &) {
            return ScriptedResponse::json(body);
        });
        // The files themselves, so that a transfer the store starts does not fail while
        // the test reads the store.
        for (const auto &[path, size] : downloads)
            h.api.server.route(path.toUtf8(), [content = QByteArray(size, 'x')](const RecordedRequest &request) {
                return staticFileResponse(request, content);
            });
    }
    // Finds a tile by its displayed title and skips hidden ones. It returns null when none is
    // showing, so callers verify the result before clicking it.
    GlassListTile *tile(const QString &title) const
    {
        for (GlassListTile *tile : window.findChildren<GlassListTile *>())
            if (tile->title() == title && tile->isVisible())
                return tile;
        return nullptr;
    }
    // An empty string means no toast is up. The expected texts are not empty, so an absent toast
    // fails the comparison.
    QString toast() const
    {
        const GlassToast *shown = GlassToast::current(page);
        return shown ? shown->message() : QString();
    }
    QStringList storeUrls() const
    {
        QStringList urls;
        // Each item becomes "mediaId:quality", such as "s1:fhd". A failed one becomes just
        // "failed", so that the expectation does not depend on which quality it had.
        for (const DownloadItem &item : h.store->items())
            urls << (item.status == DownloadItemStatus::failed ? QStringLiteral("failed") : item.mediaId + ":" + item.quality);
        return urls;
    }
};

}

class DetailDownloadsTest : public QObject {
    Q_OBJECT
private slots:
    // Set once for the whole run, since the fixture neither sets nor clears the preview opener.
    void initTestCase() { setMediaPreviewOpener(showMediaPreview); }

    void downloadsOneTitle_data()
    {
        // Enum values travel as int, so that the enum need not be declared to Qt's metatype
        // system; the test casts them back.
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("movie");
        QTest::addColumn<int>("manifestStatus");
        QTest::addColumn<QString>("sheetChoice"); // empty: no sheet; "-": dismissed
        QTest::addColumn<int>("pickerChoice");    // -2: no picker; -1: dismissed
        // The expected store content, in the form storeUrls() gives.
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("opened");
        const QString songToast = QStringLiteral("Downloading Afterglow");
        const QString movieToast = QStringLiteral("Downloading Neon Tide");
        const QString failure = QStringLiteral("Couldn't download Neon Tide. Try again.");
        const QString none;
        const auto row = [](const char *name, DownloadMethod method, bool movie, int status, const QString &sheet,
                            int picker, const QStringList &stored, const QString &toast, const QString &opened) {
            // The values must be streamed in the order in which the columns were added, because
            // QTest checks the type of each one by position.
            QTest::newRow(name) << int(method) << movie << status << sheet << picker << stored << toast << opened;
        };
        // The song's manifest offers a single quality, so no picker is expected and fhd is stored
        // directly.
        row("song, built-in", DownloadMethod::builtIn, false, 200, none, -2, {"s1:fhd"}, songToast, none);
        // The press is answered at once, whatever the sheet and the picker decide.
        row("asked, dismissed", DownloadMethod::askEveryTime, false, 200, "-", -2, {}, songToast, none);
        // With adm stored as the method the choice sheet still opens. Choosing the browser opens
        // the file's address and leaves the store empty.
        row("stored adm asks, browser chosen", DownloadMethod::adm, false, 200, "Browser", -2, {}, songToast,
            "/s1-fhd.mp3");
        row("asked, built-in chosen", DownloadMethod::askEveryTime, false, 200, "Built-in Downloader", -2, {"s1:fhd"},
            songToast, none);
        // The number is the index in the manifest, which lists sd, hd and fhd, so 2 picks fhd and
        // "m1:fhd" is stored.
        row("movie, fhd picked", DownloadMethod::builtIn, true, 200, none, 2, {"m1:fhd"}, movieToast, none);
        // Dismissing the picker does not cancel the download: it goes ahead in hd.
        row("movie, picker dismissed", DownloadMethod::builtIn, true, 200, none, -1, {"m1:hd"}, movieToast, none);
        // The two refusals show the same toast but differ in the store: the stream limit leaves
        // one failed item there, while a plain 404 leaves nothing.
        row("stream limit", DownloadMethod::builtIn, true, 403, none, -2, {"failed"}, failure, none);
        row("service refuses", DownloadMethod::builtIn, true, 404, none, -2, {}, failure, none);
    }
    void downloadsOneTitle()
    {
        QFETCH(int, method);
        QFETCH(bool, movie);
        QFETCH(int, manifestStatus);
        QFETCH(QString, sheetChoice);
        QFETCH(int, pickerChoice);
        QFETCH(QStringList, stored);
        QFETCH(QString, toast);
        QFETCH(QString, opened);
        DetailDownloadFixture f;
        f.language.settings.setDownloadMethod(DownloadMethod(method));
        const MediaItem item = movie ? titleOf("m1", MediaKind::movie, "Neon Tide") : titleOf("s1", MediaKind::song, "Afterglow");
        if (manifestStatus == 403) {
            f.h.api.server.route(f.manifestPath(item.id()), [](const RecordedRequest &) {
                return ScriptedResponse::withStatus(403, R"({"code":"STREAM_LIMIT_EXCEEDED"})");
            });
        } else if (manifestStatus != 200) {
            f.h.api.server.route(f.manifestPath(item.id()),
                                 [manifestStatus](const RecordedRequest &) { return ScriptedResponse::withStatus(manifestStatus); });
        } else if (movie) {
            // The order sets the picker's tile names: quality-0 is sd, quality-1 is hd and
            // quality-2 is fhd.
            f.serveManifest("m1", {{"/m1-sd.mp4", 1000}, {"/m1-hd.mp4", 2000}, {"/m1-fhd.mp4", 3000}});
        } else {
            f.serveManifest("s1", {{"/s1-fhd.mp3", 500}});
        }

        // The download is left running in the probe, because it waits for the sheet and the picker
        // that are answered further down.
        TaskProbe<DetailDownloadResult> download(downloadFromDetail(f.page, item));
        if (!sheetChoice.isEmpty()) {
            // Announced while the method is still being asked for.
            QVERIFY2(f.settled(), f.underway());
            QCOMPARE(f.toast(), QStringLiteral("Downloading ") + item.title());
        }
        if (sheetChoice == "-") {
            QVERIFY2(f.settled(), f.underway());
            // Seeing the tile first proves that the sheet was open, so the dismissal closes that
            // sheet and nothing else.
            QVERIFY(f.tile(QStringLiteral("Browser")));
            QVERIFY(GlassOverlayHost::dismissTopIn(&f.window));
        } else if (!sheetChoice.isEmpty()) {
            QVERIFY2(f.settled(), f.underway());
            QVERIFY(f.tile(sheetChoice));
            QTest::mouseClick(f.tile(sheetChoice), Qt::LeftButton);
        }
        // Both a choice (0 or more) and a dismissal (-1) need the picker to be open; -2 skips the
        // block.
        if (pickerChoice >= -1) {
            QVERIFY2(f.settled(), f.underway());
            // The fhd tile is checked whichever choice the row makes, which also pins its position
            // and its label.
            const GlassListTile *fhd = f.window.findChild<GlassListTile *>("quality-2");
            QVERIFY(fhd && fhd->isVisible());
            QCOMPARE(fhd->title(), QStringLiteral("FHD - 1080p"));
            if (pickerChoice < 0)
                QVERIFY(GlassOverlayHost::dismissTopIn(&f.window));
            else
                QTest::mouseClick(f.window.findChild<GlassListTile *>(QStringLiteral("quality-%1").arg(pickerChoice)),
                                  Qt::LeftButton);
        }
        // Runs the event loop until the task ends, since the manifest arrives through it.
        QTRY_VERIFY(download.finished());
        QVERIFY(download.error().isEmpty());
        QCOMPARE(f.storeUrls(), stored);
        QCOMPARE(f.toast(), toast);
        QCOMPARE(f.links.opened, opened.isEmpty() ? QStringList() : QStringList{f.h.url(opened.toLatin1().constData())});
        // A dismissed choice must stop the download before the manifest is requested, not merely
        // before something is stored.
        if (sheetChoice == "-")
            QCOMPARE(f.h.api.server.count(f.manifestPath(item.id())), 0);
    }

    void rememberedChoiceIsSaved()
    {
        DetailDownloadFixture f;
        f.language.settings.setDownloadMethod(DownloadMethod::askEveryTime);
        f.serveManifest("s1", {{"/s1-fhd.mp3", 500}});
        TaskProbe<DetailDownloadResult> download(downloadFromDetail(f.page, titleOf("s1", MediaKind::song, "Afterglow")));
        QVERIFY2(f.settled(), f.underway());
        QVERIFY(f.tile(QStringLiteral("Browser")));
        // The remember switch is pressed before the tile, because the click on the tile is the
        // choice that lets the download go on.
        QTest::mouseClick(f.window.findChild<QWidget *>("method-choice-remember"), Qt::LeftButton);
        QTest::mouseClick(f.tile(QStringLiteral("Browser")), Qt::LeftButton);
        QTRY_VERIFY(download.finished());
        // The setting began as askEveryTime, so browser can only have come from the remembered
        // choice.
        QCOMPARE(f.language.settings.downloadMethod(), DownloadMethod::browser);
    }

    void albumDownloadSkipsPremiumTracksForAFreeUser()
    {
        DetailDownloadFixture f;
        f.premium = false;
        QList<MediaItem> tracks;
        for (int i = 1; i <= 10; ++i) {
            const QString id = QStringLiteral("t%1").arg(i);
            tracks << titleOf(id, MediaKind::song, QStringLiteral("Track %1").arg(i), i == 3 || i == 7);
            // Premium tracks get a manifest too. If t3 or t7 were not skipped they would reach the
            // store and fail the test, instead of being left out for want of a manifest.
            f.serveManifest(id, {{QStringLiteral("/%1-fhd.mp3").arg(id), 400}});
        }
        TaskProbe<int> batch(downloadAllTracks(f.page, QStringLiteral("al1"), tracks));
        // Read before the batch is waited for: the notice about skipped titles is up as soon as
        // the call has started.
        QCOMPARE(f.toast(), QStringLiteral("Skipped 2 premium titles — they need ZELVANTA Premium"));
        QTRY_VERIFY(batch.finished());
        // Ten tracks less the premium ones, t3 and t7, leave 8, both in the batch's result and in
        // the store.
        QCOMPARE(batch.value(), std::optional<int>(8));
        QCOMPARE(f.h.store->items().size(), 8);
        for (const DownloadItem &item : f.h.store->items()) {
            QVERIFY(item.mediaId != "t3" && item.mediaId != "t7");
            QCOMPARE(item.albumId, std::optional<QString>("al1"));
        }
    }

    // The bulb sets off from the control the user pressed on the title page, whichever
    // it is, in either language.
    void aTitlePageDownloadFliesFromItsControl_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::newRow("film, action bar") << "en" << "movie" << "detail-action:download";
        QTest::newRow("episode, Persian") << "fa" << "series" << "episode-download:e1";
        // This is not an object name but a key for target() below, which finds the chip by its
        // text.
        QTest::newRow("album, download all") << "en" << "album" << "download-all";
        QTest::newRow("album, a track, Persian") << "fa" << "album" << "track-row-download:t1";
    }
    void aTitlePageDownloadFliesFromItsControl()
    {
        QFETCH(QString, language);
        QFETCH(QString, page);
        QFETCH(QString, control);
        DetailDownloadFixture f(language);
        // The built-in method keeps the choice sheet from opening, so the press leads straight to
        // the picker or to the store.
        f.language.settings.setDownloadMethod(DownloadMethod::builtIn);
        AppCache cache;
        setAppCache(&cache);
        // Any fixed point will do: the test compares where the bulb starts, not where it lands.
        DownloadBulbNotification::setTargetLocator([](const QWidget *) { return std::optional(QPoint(20, 20)); });
        // A failed QVERIFY returns from the function at once, so the app-wide hooks are restored
        // by a guard. It is declared after the cache and therefore runs before the cache is
        // destroyed.
        const auto restore = qScopeGuard([] {
            DownloadBulbNotification::setTargetLocator({});
            setAppCache(nullptr);
        });
        BulbWatch bulbs(&f.window);
        const auto serve = [&f](const char *path, const QByteArray &body) {
            f.h.api.server.route(path, [body](const RecordedRequest &) { return ScriptedResponse::json(body); });
        };
        serve("/media/m1", R"({"id":"m1","title":"Neon Tide"})");
        serve("/media/m1/related", R"({"items":[]})");
        serve("/media/sr1", R"({"id":"sr1","title":"Show","seasons":[{"number":1,"episodes":[{"id":"e1","number":1,"title":"Pilot"}]}]})");
        serve("/media/sr1/related", R"({"items":[]})");
        serve("/media/al1", R"({"id":"al1","title":"Night Drive","songs":[{"id":"t1","title":"Intro"},{"id":"t2","title":"Exit"}]})");
        serve("/media/al1/related", R"({"items":[]})");
        // The film and the episode offer two qualities each, which brings up the picker. The
        // tracks below offer one, so they go straight to the store.
        for (const char *id : {"m1", "e1"})
            f.serveManifest(QString::fromLatin1(id), {{QStringLiteral("/%1-sd.mp4").arg(QLatin1String(id)), 1000},
                                                      {QStringLiteral("/%1-hd.mp4").arg(QLatin1String(id)), 2000}});
        for (const char *id : {"t1", "t2"})
            f.serveManifest(QString::fromLatin1(id), {{QStringLiteral("/%1-fhd.mp3").arg(QLatin1String(id)), 400}});
        RemoteDetailRepository repository(f.h.api.client);
        QWidget *screen = page == QLatin1String("movie")    ? static_cast<QWidget *>(new MovieDetailScreen(QStringLiteral("m1"), repository))
                          : page == QLatin1String("series") ? static_cast<QWidget *>(new SeriesDetailScreen(QStringLiteral("sr1"), repository))
                                                            : static_cast<QWidget *>(new AlbumDetailScreen(QStringLiteral("al1"), repository));
        // setParent hides a widget, so the screen has to be shown after it, and the page does not
        // size it either.
        screen->setParent(f.page);
        screen->resize(f.page->size());
        screen->show();
        QVERIFY2(f.settled(), f.underway());
        const auto target = [&]() -> QWidget * {
            if (control != QLatin1String("download-all"))
                return f.window.findChild<QWidget *>(control);
            // The chip is recognised by its label in the current language, so the lookup holds in
            // either one. A header may have no chip, hence the null check.
            for (GlassSectionHeader *header : f.window.findChildren<GlassSectionHeader *>())
                if (header->actionChip() && header->actionChip()->text() == appLocalizations().detailDownloadAll)
                    return header->actionChip();
            return nullptr;
        };
        QWidget *pressed = target();
        QVERIFY(pressed && pressed->isVisible());
        // Taken before the press, in global coordinates as the bulb reports them, because the
        // sheet and the download may change the page afterwards.
        const QPointF centre(pressed->mapToGlobal(pressed->rect().center()));
        // Focus and then Return is how a remote or a keyboard presses a control; no mouse position
        // is involved that could serve as the origin.
        pressed->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(pressed, Qt::Key_Return);
        // A video asks for its quality first: the one the picker offers focused.
        if (page != QLatin1String("album")) {
            QVERIFY2(f.settled(), f.underway());
            QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName().startsWith("quality-"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        // At rest the manifest has come, the store has the download, and one bulb has
        // flown from the control.
        QVERIFY2(f.settled(), f.underway());
        QVERIFY(!f.h.store->items().isEmpty());
        // The whole list is compared, so a second bulb fails too. For the album's download all
        // this means one flight, although the album has two tracks.
        QCOMPARE(bulbs.origins, QList<QPointF>{centre});
        // Only a download started from a control flies: nothing is left for a later one.
        QVERIFY(!DownloadBulbNotification::lastOrigin());
        // The screen's parent belongs to the fixture, which outlives the repository and the cache,
        // so the screen is deleted here while both still exist.
        delete screen;
    }

    // The same ten tracks as in albumDownloadSkipsPremiumTracksForAFreeUser, but read from the
    // server's JSON and started from the page's action bar, so the premium flag has to survive the
    // parsing.
    void theAlbumPageDownloadsEveryTrackItMay()
    {
        DetailDownloadFixture f;
        f.premium = false;
        AppCache cache;
        setAppCache(&cache);
        QByteArrayList songs;
        for (int i = 1; i <= 10; ++i) {
            const QString id = QStringLiteral("t%1").arg(i);
            // Each arg() fills the lowest numbered place left, so the calls must follow the order
            // id, number, flag. Track 3 gives "t3", "Track 3" and true.
            songs << QStringLiteral(R"({"id":"%1","title":"Track %2","is_premium":%3})")
                         .arg(id)
                         .arg(i)
                         .arg(i == 3 || i == 7 ? "true" : "false")
                         .toUtf8();
            f.serveManifest(id, {{QStringLiteral("/%1-fhd.mp3").arg(id), 400}});
        }
        f.h.api.server.route("/media/al1", [body = R"({"id":"al1","title":"Night Drive","songs":[)" + songs.join(',') + "]}"](
                                               const RecordedRequest &) { return ScriptedResponse::json(body); });
        f.h.api.server.route("/media/al1/related", [](const RecordedRequest &) { return ScriptedResponse::json(R"({"items":[]})"); });
        RemoteDetailRepository repository(f.h.api.client);
        auto *album = new AlbumDetailScreen(QStringLiteral("al1"), repository, f.page);
        album->resize(f.page->size());
        album->show();
        QVERIFY2(f.settled(), f.underway());
        QWidget *downloadAll = f.window.findChild<QWidget *>(QStringLiteral("detail-action:download"));
        QVERIFY(downloadAll && downloadAll->isVisible());
        downloadAll->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(downloadAll, Qt::Key_Return);
        // Checked before the window settles, as the toast must answer the press itself.
        QCOMPARE(f.toast(), QStringLiteral("Skipped 2 premium titles — they need ZELVANTA Premium"));
        QVERIFY2(f.settled(), f.underway());
        QCOMPARE(f.h.store->items().size(), 8);
        // The page goes before the cache is unset and before the repository leaves scope.
        delete album;
        setAppCache(nullptr);
    }

    void previewButtonsFollowTheKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("buttons");
        // Every kind here has details. Play appears for songs, albums and movies, download for
        // songs, albums and podcasts, so a series or an artist is left with details alone.
        const QString play = "media-preview-play", download = "media-preview-download", details = "media-preview-details";
        QTest::newRow("song") << int(MediaKind::song) << QStringList{play, download, details};
        QTest::newRow("album") << int(MediaKind::album) << QStringList{play, download, details};
        QTest::newRow("podcast") << int(MediaKind::podcast) << QStringList{download, details};
        QTest::newRow("movie") << int(MediaKind::movie) << QStringList{play, details};
        QTest::newRow("series") << int(MediaKind::series) << QStringList{details};
        QTest::newRow("artist") << int(MediaKind::artist) << QStringList{details};
    }
    void previewButtonsFollowTheKind()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, buttons);
        DetailDownloadFixture f;
        const QList<MediaItem> items{titleOf("x1", MediaKind(kind), "Neon Tide")};
        auto *card = new GlassMediaCard(items.first(), 160, withMediaPreview({}, f.page, items, 0), f.page);
        card->show();
        // Right click opens it.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), card->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(card, &menu);
        QVERIFY2(f.settled(), f.underway());
        QVERIFY(f.window.findChild<QWidget *>("media-preview"));
        QStringList shown;
        for (AppButton *button : f.window.findChild<QWidget *>("media-preview")->findChildren<AppButton *>())
            shown << button->objectName();
        // List comparison is sensitive to order, so this checks the sequence of the buttons as
        // well as which ones exist.
        QCOMPARE(shown, buttons);
        // No views, date or description: no meta line and no description.
        QVERIFY(!f.window.findChild<QWidget *>("media-preview-meta"));
        QVERIFY(!f.window.findChild<QWidget *>("media-preview-description"));
    }

    void longPressOpensThePreviewAndPlayRunsAfterItCloses()
    {
        DetailDownloadFixture f;
        // Starts true so that nothing but the play entry, finding no open overlay, can make the
        // last check pass.
        bool sheetOpenWhenPlayed = true;
        QList<MediaItem> played;
        setGatedPlayEntry([&](QWidget *, const QList<MediaItem> &items, const GatedPlayOptions &) {
            // The overlay host may not exist for the window, so it is tested for null before its
            // entries are read.
            sheetOpenWhenPlayed = GlassOverlayHost::existing(&f.window) && !GlassOverlayHost::existing(&f.window)->entries().isEmpty();
            played = items;
        });
        MediaItem movie = fullItem("m9");
        const QList<MediaItem> items{movie};
        auto *card = new GlassMediaCard(movie, 160, withMediaPreview({}, f.page, items, 0), f.page);
        card->show();
        QTest::mousePress(card, Qt::LeftButton, {}, QPoint(20, 20));
        // The hold is timed on the fixture's clock, so half a second passes without real waiting.
        // The button must still be down at that moment, hence the release afterwards.
        f.h.clock.advance(std::chrono::milliseconds(500));
        QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY2(f.settled(), f.underway());
        QVERIFY(f.window.findChild<QWidget *>("media-preview"));
        QVERIFY(f.window.findChild<QWidget *>("media-preview-meta"));
        QVERIFY(f.window.findChild<QWidget *>("media-preview-description"));

        // D-pad: from Play, Down reaches Details, Up goes back, Enter on Play plays.
        auto *play = f.window.findChild<AppButton *>("media-preview-play");
        play->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("media-preview-details"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), play);
        QTest::keyClick(play, Qt::Key_Return);
        // Play runs once the sheet has closed, not within the key press, so the test has to wait
        // for it.
        QTRY_COMPARE(played.size(), 1);
        QCOMPARE(played.first().id(), QStringLiteral("m9"));
        QVERIFY(!sheetOpenWhenPlayed);
        // The entry refers to this function's locals and must not outlive them.
        setGatedPlayEntry({});
    }

    // Supplies the language column that the test fetches, one row for each language.
    void previewScreenshots_data() { addLanguageRows(); }
    void previewScreenshots()
    {
        QFETCH(QString, language);
        DetailDownloadFixture f(language);
        const QList<MediaItem> items{fullItem("m9", MediaKind::movie)};
        // Opens the sheet directly, without a card or a gesture, since only its appearance matters
        // here.
        showMediaPreview(f.page, items, 0);
        QVERIFY2(f.settled(), f.underway());
        QVERIFY(f.window.findChild<QWidget *>("media-preview"));
        // The image is written, not compared with a reference, so the test fails only if it cannot
        // be saved. The language in the name keeps the rows from overwriting each other.
        QVERIFY(zel::test::writeScreenshot(f.window.grab(), QStringLiteral("media-preview-%1.png").arg(language)));
    }
};

// Creates the QApplication and runs the private slots as tests. The moc include after it is needed
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(DetailDownloadsTest)
#include "tst_detail_downloads.moc"
