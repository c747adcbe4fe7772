/*
 * Opens whole detail screens in a real window and checks them by what they show, what takes the
 * focus and what they ask to play. PageFixture installs the shared cache, profile, language and a
 * play entry that records each request in place of a player; a test then shows a screen on a
 * sample, overridden or loopback repository and presses its controls by key. Content arrives
 * asynchronously, so checks poll with QTRY until it is there, and the app clock is moved by hand.
 * Stores, services and settings shared by the process have to be installed before the screen that
 * reads them and unset before they die.
 */
#include "DownloadStoreHarness.h"
#include "FakeClock.h"
#include "ImageBytes.h"
#include "LoopbackApi.h"
#include "ManualConnectivity.h"
#include "RunTask.h"
#include "ScopedLanguage.h"
#include "ScopedPreferences.h"
#include "Screenshots.h"
#include "core/cache/AppCache.h"
#include "core/data/ActiveProfile.h"
#include "core/data/DemoCatalog.h"
#include "core/downloads/DownloadAvailability.h"
#include "core/downloads/DownloadStore.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/history/WatchHistoryEntry.h"
#include "core/history/WatchHistoryStore.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/ContentLabels.h"
#include "core/l10n/DurationFormatting.h"
#include "core/library/FavoritesService.h"
#include "core/library/RemoteFavoritesService.h"
#include "core/models/Episode.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/media/ArtworkImageCache.h"
#include "core/widgets/media/ResumeFractionBar.h"
#include "core/widgets/media/TrailerBadges.h"
#include "features/auth/controllers/ActiveProfileMaturityCache.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AppProfileRepository.h"
#include "features/auth/data/DemoAuthRepository.h"
#include "features/auth/data/RemoteProfileRepository.h"
#include "features/details/controllers/AlbumDetailController.h"
#include "features/details/controllers/SeriesDetailController.h"
#include "features/details/data/DetailFormatters.h"
#include "features/details/widgets/RelatedTileList.h"
#include "features/details/data/DetailRepository.h"
#include "features/details/data/RemoteDetailRepository.h"
#include "features/details/data/ResumeProbe.h"
#include "features/details/screens/AlbumDetailScreen.h"
#include "features/details/screens/ArtistDetailScreen.h"
#include "features/details/screens/MovieDetailScreen.h"
#include "features/details/screens/PodcastDetailScreen.h"
#include "features/details/screens/SeriesDetailScreen.h"
#include "features/details/screens/TrackDetailScreen.h"
#include "features/details/widgets/ArtistSections.h"
#include "features/details/widgets/AudioRecommendationRails.h"
#include "features/details/widgets/DetailActionBar.h"
#include "features/details/widgets/DetailHero.h"
#include "features/details/widgets/DetailLayout.h"
#include "features/details/widgets/DetailShare.h"
#include "features/details/widgets/UnavailableActionButton.h"
#include "features/details/widgets/TrackRow.h"
#include "features/details/widgets/VideoTitles.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassDialog.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassToast.h"

#include <BrandConfig.h>
#include <QApplication>
#include <QClipboard>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;
using namespace zel::test;

namespace {

// The title of the second track is told apart only by its id in the tests, so the ids s1 to s3 and
// their order are what matters here.
const QByteArray kAlbum =
    R"({"id":"a1","title":"Night Drive","subtitle":"Sara N.","songs":[)"
    R"({"id":"s1","title":"Intro","subtitle":"Sara N."},{"id":"s2","title":"Motorway","subtitle":"Sara N."},)"
    R"({"id":"s3","title":"Exit","subtitle":"Guest"}]})";
// The titles cover the cases of a stored name: one of its own, one automatic, one automatic with a
// quality mark and, in season 2, none at all.
const QByteArray kSeries =
    R"({"id":"sr1","title":"Show","is_premium":false,"seasons":[)"
    R"({"number":1,"episodes":[{"id":"e1","number":1,"title":"Pilot"},{"id":"e2","number":2,"title":"S01E02"},)"
    R"({"id":"e3","number":3,"title":"S01E03 1080p"}]},)"
    R"({"number":2,"episodes":[{"id":"e4","number":1}]}]})";

MediaItem item(const QString &id) { return MediaItem(MediaItem::Fields{.id = id, .title = id}); }

QStringList idsOf(const QList<MediaItem> &items)
{
    QStringList ids;
    for (const MediaItem &entry : items)
        ids << entry.id();
    return ids;
}

// Everything a page needs around it: stores, language, clock, a profile, a window that
// walks focus with the arrow keys, and a record of what was asked to play.
struct PageFixture {
    // Members are built from top to bottom and destroyed the other way round, so the stores are
    // there before the language and the cache, and outlive them and the window.
    ScopedStores stores;
    ScopedLanguage language;
    FakeClock clock;
    AppCache cache;
    ValueNotifier<QString> profile{QStringLiteral("p1")};
    QWidget window;
    // One request to play. The ids serve quick comparisons, and the whole items are kept for tests
    // that look at what would be played, such as the file of a download.
    struct Play {
        QStringList ids;
        GatedPlayOptions options;
        QList<MediaItem> items;
    };
    QList<Play> plays;

    // The default width of 700 lies below the limits of 780 and 1024 that layoutRules checks. A
    // test that wants a wide page passes its own.
    explicit PageFixture(const QString &code = QStringLiteral("en"), int width = 700) : language(code)
    {
        // The direction belongs to the whole application and is set before a page is built, so
        // that the Persian pages are laid out mirrored.
        QApplication::setLayoutDirection(code == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
        setAppCache(&cache);
        setActiveProfileIdNotifier(&profile);
        // Takes the place of the real play entry, so pressing play opens no player. It captures
        // the fixture, so it has to be removed before the fixture is gone.
        setGatedPlayEntry([this](QWidget *, const QList<MediaItem> &items, const GatedPlayOptions &options) {
            plays << Play{idsOf(items), options, items};
        });
        window.resize(width, 900);
        // Makes the arrow keys move the focus in this window, which reachByKeys depends on.
        DpadTraversalPolicy::install(&window);
    }
    ~PageFixture()
    {
        // The window is a member and would delete its pages only after this body, when the globals
        // are already cleared. Deleting them here lets a page go while the cache, the profile and
        // the play entry are still installed.
        qDeleteAll(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        setGatedPlayEntry({});
        setActiveProfileIdNotifier(nullptr);
        setAppCache(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    // Puts the page into the window, shows it and lets it load. It returns the same pointer with
    // its own type, so a test can go on to call the screen's methods. The window owns the page
    // from here on.
    template<typename Page>
    Page *show(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        window.show();
        // The application reports a focus widget only for its active window, and the tests of
        // focus and keys need one.
        QApplication::setActiveWindow(&window);
        // The sample catalogue answers after its latency on the app clock.
        for (int i = 0; i < 10; ++i) {
            // Ten steps of 300 ms make three seconds on the app clock. Events are handled after
            // each step, so work that starts a new wait when the last one ends gets its turn too.
            clock.advance(std::chrono::milliseconds(300));
            QCoreApplication::processEvents();
        }
        return page;
    }
    // Searches the whole tree by object name and gives null while there is no match, which lets
    // QTRY_VERIFY poll for a widget that is still to come.
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return window.findChild<T *>(name);
    }
};

// Presses by focus and Return and not by mouse, so it also shows that the control works from the
// keyboard. QVERIFY returns from this helper only: after a missing widget the test is marked as
// failed, but the caller goes on.
void press(QWidget *widget)
{
    QVERIFY(widget);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Return);
}

// A signed-in user whose active profile ("p1") the service describes as a kids profile.
struct KidsProfileService {
    LoopbackApi api;
    // The token callback gives a fixed token, so requests for profiles do not depend on the login.
    RemoteProfileRepository profiles{api.client, api.server.baseUrl().toString() + QStringLiteral("/"),
                                     []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("tok"); }};
    ActiveProfileMaturityCache maturity;

    // The route and both globals are in place before the login, so whatever the login sets off
    // already finds them.
    KidsProfileService()
    {
        // The id "p1" is the one PageFixture makes active. With another id the page would have no
        // kids profile to apply.
        api.server.route("/profiles", [](const RecordedRequest &) {
            return ScriptedResponse::json(
                R"({"data":[{"id":"p1","name":"Kids","avatar_index":1,"maturity_level":"kids","is_kids":true}]})");
        });
        setAppProfileRepository(&profiles);
        setAppActiveProfileCache(&maturity);
        runTask(demoAuthRepository().login(QStringLiteral("sara@example.com"), QStringLiteral("pw")));
    }
    ~KidsProfileService()
    {
        // The reverse of the constructor: logs out while the profile repository and the cache are
        // still installed, then unsets them.
        runTask(demoAuthRepository().logout(false));
        setAppActiveProfileCache(nullptr);
        setAppProfileRepository(nullptr);
    }
};

// Walks focus with the arrow keys until a widget whose name starts with `prefix` has it.
bool reachByKeys(const QString &prefix, int maxSteps = 40)
{
    // The limit on steps ends the walk when the focus goes round in circles or stays where it is.
    for (int step = 0; step < maxSteps; ++step) {
        QWidget *focus = QApplication::focusWidget();
        // Looked at before a key is sent, so a target that already has the focus is reached
        // without a step.
        if (focus && focus->objectName().startsWith(prefix))
            return true;
        if (!focus)
            return false;
        // The action bar is a row, so from one of its buttons to another the walk goes sideways,
        // towards the end of the reading direction: Left in Persian, Right in English. In each
        // other case it goes down.
        const bool inBar = focus->objectName().startsWith(QStringLiteral("detail-action:"));
        const bool wantBar = prefix.startsWith(QStringLiteral("detail-action:"));
        QTest::keyClick(focus, inBar && wantBar ? (QApplication::isRightToLeft() ? Qt::Key_Left : Qt::Key_Right)
                                                : Qt::Key_Down);
        // Lets the page react to the new focus before the next step looks at it.
        QCoreApplication::processEvents();
    }
    return false;
}

}

class DetailPagesTest : public QObject {
    Q_OBJECT
private slots:
    // Checks the pure layout functions at their limits, without building a page.
    void layoutRules()
    {
        // The limit of 780 is inclusive, and when the first value is given it alone decides: 779
        // stays in one column even beside 4000. Without it the second value decides, from 1024 on.
        QVERIFY(DetailTwoColumn::isTwoColumn(780.0, 0));
        QVERIFY(!DetailTwoColumn::isTwoColumn(779.0, 4000));
        QVERIFY(DetailTwoColumn::isTwoColumn(std::nullopt, 1024));
        QVERIFY(!DetailTwoColumn::isTwoColumn(std::nullopt, 1023));
        // 400 gives 240, which is 0.6 of it. The other two meet the bounds: 100 is raised to 200
        // and 2000 is held at 320.
        QCOMPARE(audioDetailCoverSize(100), 200.0);
        QCOMPARE(audioDetailCoverSize(400), 240.0);
        QCOMPARE(audioDetailCoverSize(2000), 320.0);
        // Seeds that lie 8 apart give the same colour, and a negative seed has to wrap round as
        // well: -1 goes with 7, as 9 goes with 1.
        QCOMPARE(coverSeedColor(-1, true), coverSeedColor(7, true));
        QCOMPARE(coverSeedColor(9, false), coverSeedColor(1, false));
        // Too narrow for the icon slots gives 0, never less; wide bars stop at 170.
        QCOMPARE(detailPlayMinWidth(100, 4, 44), 0.0);
        QCOMPARE(detailPlayMinWidth(1000, 2, 44), 170.0);
        // Four slots of 44 take 176 of the 300. The expected 84 leaves another 40 that the button
        // does not claim.
        QCOMPARE(detailPlayMinWidth(300, 4, 44), 84.0);
    }

    void shareLinksUseTheWebOriginAndThePathAlone()
    {
        // Read from the brand configuration, so the test holds for whatever origin the build is
        // given.
        const QString origin = QString::fromLatin1(brand::kPublicWebOrigin);
        QVERIFY(origin.startsWith(QLatin1String("https://")));
        // The missing leading slash is added and the query is dropped. The next line does the same
        // for a fragment.
        QCOMPARE(canonicalShareUrl(QStringLiteral("album/7?x=1")), origin + QStringLiteral("/album/7"));
        QCOMPARE(canonicalShareUrl(QStringLiteral("/series/s1#top")), origin + QStringLiteral("/series/s1"));

        PageFixture f;
        // Sharing needs only a widget to hang its toast on, so a plain one stands in for a screen.
        auto *page = new QWidget;
        f.show(page);
        // The link goes to the clipboard, and the toast is found through the widget that was
        // passed in.
        shareDetailLink(page, QStringLiteral("/track/t9"));
        QCOMPARE(QGuiApplication::clipboard()->text(), origin + QStringLiteral("/track/t9"));
        QVERIFY(GlassToast::current(page));
        QCOMPARE(GlassToast::current(page)->message(), QStringLiteral("Link copied"));
    }

    void fansAlsoLikeDropsWhatRelatedShows()
    {
        const QList<MediaItem> related{item("a"), item("b")};
        // a and b are already in the related rail. What is left keeps its order, c before d.
        QCOMPARE(idsOf(fansAlsoLikeWithoutRelated({item("b"), item("c"), item("a"), item("d")}, related)),
                 QStringList({"c", "d"}));
        QVERIFY(fansAlsoLikeWithoutRelated({item("a")}, related).isEmpty());
        QCOMPARE(idsOf(fansAlsoLikeWithoutRelated({item("x")}, {})), QStringList{"x"});
        // Only repeats: no "Users also liked" rail at all.
        ScopedLanguage language(QStringLiteral("en"));
        // Both suggestions repeat related items, so of the two possible rails only the related one
        // is built.
        const AudioRecommendationRails rails(QStringLiteral("detail:album:a1"), related, {item("a"), item("b")});
        const QList<QWidget *> built = rails.buildMobile();
        QCOMPARE(built.size(), 1);
        // The caller owns the built rails. They were not put into a window, so they are deleted
        // here.
        qDeleteAll(built);
    }

    // A related tile without artwork shows its kind: a note for a song, a film for a film.
    void relatedTilesShowTheirKindsGlyph()
    {
        ScopedLanguage language(QStringLiteral("en"));
        const auto ofKind = [](const QString &id, MediaKind kind) {
            return MediaItem(MediaItem::Fields{.id = id, .title = id, .kind = kind});
        };
        // The list is never given a parent, so the pointer has to delete it. The items have no
        // artwork, which is what makes their glyph show.
        const std::unique_ptr<QWidget> list(relatedTileList(
            {ofKind(QStringLiteral("s"), MediaKind::song), ofKind(QStringLiteral("m"), MediaKind::movie)},
            QStringLiteral("detail:related")));
        // Finds the tile by the id of its item and then the image inside it. Both must exist, as
        // neither is checked for null.
        const auto glyphOf = [&list](const char *id) {
            return list->findChild<QWidget *>(QStringLiteral("related-tile:") + QLatin1String(id))
                ->findChild<ArtworkImage *>()
                ->glyph();
        };
        QCOMPARE(glyphOf("s"), GlassGlyph::musicNote);
        QCOMPARE(glyphOf("m"), GlassGlyph::movie);
    }

    // A stored title of the form S01E03, in either case and with anything such as a quality mark
    // behind it, is replaced by the episode's number. Other titles are kept behind the number.
    void episodeTitlesAndTimeLeft_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("automatic with quality") << "S01E03 1080p" << "Episode 3";
        QTest::newRow("lower case") << "s01e03" << "Episode 3";
        QTest::newRow("own title") << "Pilot" << "E3 — Pilot";
        // An empty title is not taken for an automatic one, so the dash stays with nothing behind
        // it.
        QTest::newRow("empty title") << "" << "E3 — ";
    }
    void episodeTitlesAndTimeLeft()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        ScopedLanguage language(QStringLiteral("en"));
        // The source has neither an address nor a length, because only the number and the title
        // matter for the display name.
        const Episode episode(Episode::Fields{.id = QStringLiteral("e3"), .seasonNumber = 1, .episodeNumber = 3, .title = stored,
                                              .source = MediaSource(std::nullopt, std::nullopt, std::chrono::microseconds{0})});
        QCOMPARE(episodeDisplayTitle(episode, appLocalizations()), shown);

        const MediaItem movie(MediaItem::Fields{.id = QStringLiteral("m1"), .title = QStringLiteral("Film")});
        // The position of 9000 s lies far beyond the total of 3600 s.
        WatchHistoryEntry entry{.mediaId = QStringLiteral("m1"), .kind = MediaKind::movie, .positionMs = 9'000'000,
                                .durationMs = 3'600'000};
        // A position beyond the total leaves nothing, never a negative time.
        QCOMPARE(remainingWatchTime(entry, movie), std::optional(std::chrono::microseconds{0}));
        // 600 s of 3600 s are watched, so 3000 s or 50 minutes are left.
        entry.positionMs = 600'000;
        QCOMPARE(remainingWatchTime(entry, movie), std::optional<std::chrono::microseconds>(std::chrono::minutes(50)));
        // Now neither the entry nor the film, which has no source, knows a total. The label has no
        // time to give and is the bare title.
        entry.durationMs = 0;
        QCOMPARE(elapsedLabel(entry, movie, appLocalizations()), QStringLiteral("Film"));
    }

    void genreLabelsAreCutOnGraphemes()
    {
        QFont font;
        font.setPixelSize(12);
        const QFontMetricsF metrics(font);
        const QString label = QStringLiteral("Progressive Electronic Dance");
        // Without a width there is no limit and the label stays whole.
        QCOMPARE(fitArtistGenreLabel(label, font), label);
        // A label exactly as wide as its limit still fits.
        QCOMPARE(fitArtistGenreLabel(label, font, metrics.horizontalAdvance(label)), label);
        // The limit is measured with the same font, so the test does not depend on which font the
        // system has.
        const QString cut = fitArtistGenreLabel(label, font, metrics.horizontalAdvance(QStringLiteral("Progressive E…")));
        // Taking off the last character, the ellipsis, must leave a true beginning of the label.
        QVERIFY2(cut.endsWith(QStringLiteral("…")) && label.startsWith(cut.chopped(1)), qPrintable(cut));
        QVERIFY(metrics.horizontalAdvance(cut) <= metrics.horizontalAdvance(QStringLiteral("Progressive E…")));
        // When not even one letter fits, the ellipsis alone is given, although it may be wider
        // than the limit.
        QCOMPARE(fitArtistGenreLabel(label, font, 1), QStringLiteral("…"));
        // A flag is two code points but one grapheme: never split in the middle.
        const QString flags = QStringLiteral("\U0001F1EE\U0001F1F7\U0001F1EE\U0001F1F7\U0001F1EE\U0001F1F7");
        const QString flagCut = fitArtistGenreLabel(flags, font, metrics.horizontalAdvance(flags) - 1);
        // A flag takes four UTF-16 units, two code points of two units each. Without the ellipsis
        // the length must be a multiple of 4, or a flag was split.
        QCOMPARE((flagCut.size() - 1) % 4, 0);
    }

    void albumPageListsTheTracklistFromTheService()
    {
        PageFixture f;
        LoopbackApi api;
        api.server.route("/media/a1", [](const RecordedRequest &) { return ScriptedResponse::json(kAlbum); });
        // The page asks for related titles too. An empty answer keeps the test to the tracklist.
        api.server.route("/media/a1/related", [](const RecordedRequest &) { return ScriptedResponse::json(R"({"items":[]})"); });
        RemoteDetailRepository repository(api.client);
        f.show(new AlbumDetailScreen(QStringLiteral("a1"), repository));
        // The last row of the three is awaited, since the answer of the service arrives through
        // the event loop.
        QTRY_VERIFY(f.find(QStringLiteral("track-row:s3")));
        for (const QString &id : {QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")})
            QVERIFY(f.find(QStringLiteral("track-row:") + id));
        press(f.find(QStringLiteral("track-row:s2")));
        QCOMPARE(f.plays.size(), 1);
        // Pressing one track queues the whole album and starts at that track: s2 is at index 1.
        QCOMPARE(f.plays.first().ids, QStringList({"s1", "s2", "s3"}));
        QCOMPARE(f.plays.first().options.startIndex, 1);
        // Shuffle asks to play as well, so it adds a second record, told apart by its option.
        press(f.find(QStringLiteral("detail-action:shuffle")));
        QCOMPARE(f.plays.size(), 2);
        QVERIFY(f.plays.last().options.shuffle);
    }

    // Both rows must end with the album not liked, but by different ways: signed in, the service
    // refuses the change; signed out, no change is sent at all.
    void aLikeTheServiceRefusesIsUndoneWithItsToast_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }
    void aLikeTheServiceRefusesIsUndoneWithItsToast()
    {
        QFETCH(bool, signedIn);
        PageFixture f;
        LoopbackApi api;
        api.server.route("/media/a1", [](const RecordedRequest &) { return ScriptedResponse::json(kAlbum); });
        api.server.route("/media/a1/related", [](const RecordedRequest &) { return ScriptedResponse::json(R"({"items":[]})"); });
        // Reading the library works and shows nothing liked, while each change is answered with
        // 500.
        api.server.route("/library", [](const RecordedRequest &request) {
            if (request.method == "GET")
                return ScriptedResponse::json(R"({"items":[]})");
            return ScriptedResponse::withStatus(500);
        });
        // Signing in comes before the page is built, so the page sees the session from its start.
        if (signedIn)
            QVERIFY(QCoro::waitFor(demoAuthController().login(QStringLiteral("sara@example.com"), QStringLiteral("password1"))));
        RemoteDetailRepository repository(api.client);
        RemoteFavoritesService remote(api.client);
        // Has to be installed before the page is shown, as the like goes to this service.
        setAppFavoritesRepository(&remote);
        auto *page = f.show(new AlbumDetailScreen(QStringLiteral("a1"), repository));
        QTRY_VERIFY(f.find(QStringLiteral("detail-action:save")));
        QVERIFY(!page->isLiked());
        press(f.find(QStringLiteral("detail-action:save")));
        // Reads the same preferences as the page, so it shows what was really stored and not only
        // what the heart displays.
        FavoritesService favorites(f.stores.preferences);
        if (signedIn) {
            // The toast appears once the refusal has arrived, so waiting for it also makes sure
            // that the undoing can be checked below.
            QTRY_VERIFY(GlassToast::current(page) &&
                        GlassToast::current(page)->message() == QStringLiteral("Couldn't sync your change. Try again."));
        } else {
            // A signed-out user is asked to sign in first, and nothing changes.
            QTRY_VERIFY(f.window.findChild<GlassDialog *>());
            QStringList texts;
            for (const GlassLabel *label : f.window.findChild<GlassDialog *>()->findChildren<GlassLabel *>())
                texts << label->text();
            QVERIFY2(texts.contains(QStringLiteral("Sign in to like songs and keep them on all your devices.")),
                     qPrintable(texts.join(QLatin1Char('|'))));
            // Leaves the dialog without signing in, which must count as a refusal to like.
            QTest::keyClick(f.window.findChild<GlassDialog *>(), Qt::Key_Escape);
            QTRY_VERIFY(!f.window.findChild<GlassDialog *>());
            // The favourites were only ever read: nothing was sent before the user had signed in.
            for (const RecordedRequest &request : api.server.requests())
                QCOMPARE(request.method, QByteArray("GET"));
        }
        // Checked for both rows, on the page and in the store, since an undone like must be gone
        // from each.
        QVERIFY(!page->isLiked());
        QVERIFY(!favorites.contains(QStringLiteral("p1"), QStringLiteral("a1")));
        // The service is a local of this slot, so the global has to let go of it first.
        setAppFavoritesRepository(nullptr);
        if (signedIn)
            QCoro::waitFor(demoAuthController().logout(false));
    }

    // The main button of a series follows the history: with the season watched through it offers
    // the start, and with an episode half watched it resumes there. The page stays open while the
    // history changes.
    void seriesResumeFollowsTheWatchHistory()
    {
        PageFixture f;
        LoopbackApi api;
        api.server.route("/media/sr1", [](const RecordedRequest &) { return ScriptedResponse::json(kSeries); });
        api.server.route("/media/sr1/related", [](const RecordedRequest &) { return ScriptedResponse::json(R"({"items":[]})"); });
        RemoteDetailRepository repository(api.client);
        WatchHistoryStore history(f.stores.preferences);
        using std::chrono::seconds;
        // Every episode of season 1 watched to the end.
        for (const char *id : {"e1", "e2", "e3"})
            history.recordProgress(QStringLiteral("p1"), QString::fromLatin1(id), MediaKind::series, seconds(100), seconds(100));
        // The probe is what the page asks about progress. It is refreshed after the history is
        // written, so that it already holds the entries when the page opens.
        ResumeProbe probe;
        runProbe(probe);
        auto *page = f.show(new SeriesDetailScreen(QStringLiteral("sr1"), repository, &probe));
        QTRY_VERIFY(f.find<AppButton>(QStringLiteral("detail-action:play")));
        // The label speaks of the season shown: e4 in season 2 is not watched, yet there is
        // nothing to resume.
        QCOMPARE(page->primaryLabel(), QStringLiteral("Play from start"));
        QVERIFY(f.find(QStringLiteral("episode-tile:e3")));
        // The stored title is "S01E03 1080p", so the tile has to show the number in its place.
        QCOMPARE(f.find<QWidget>(QStringLiteral("episode-tile:e3"))->findChild<GlassLabel *>(QStringLiteral("episode-title"))->text(),
                 QStringLiteral("Episode 3"));

        // e2 half watched: the first resumable one, resumed where it was left.
        history.recordProgress(QStringLiteral("p1"), QStringLiteral("e2"), MediaKind::series, seconds(40), seconds(100));
        // Another refresh brings the new entry to the page, whose label changes without being
        // opened again.
        runProbe(probe);
        QTRY_COMPARE(page->primaryLabel(), QStringLiteral("Resume"));
        QTRY_VERIFY(f.find(QStringLiteral("continue-banner")));
        press(f.find(QStringLiteral("detail-action:play")));
        QTRY_COMPARE(f.plays.size(), 1);
        // The queue is the season of the resumed episode, so e4 is not in it. e2 stands at index 1
        // and starts at the 40 seconds recorded above.
        QCOMPARE(f.plays.first().ids, QStringList({"e1", "e2", "e3"}));
        QCOMPARE(f.plays.first().options.startIndex, 1);
        QCOMPARE(f.plays.first().options.startAt, std::optional<std::chrono::microseconds>(seconds(40)));
    }

    // Opens a film with progress and a picture: the button must resume at the recorded place and
    // the hero must show the backdrop, which is loaded over the network.
    void aMoviePageResumesOverItsBackdrop()
    {
        PageFixture f;
        LoopbackApi api;
        QTemporaryDir artworkDir;
        // Keeps its files in a temporary directory. The directory is declared first, so it is
        // removed only after the cache is gone.
        ArtworkImageCache artwork(artworkDir.path());
        setAppArtworkCache(&artwork);
        // A full address on the loopback server, so the picture takes the same way as one from the
        // service and stays on this machine.
        const QByteArray backdrop = api.server.baseUrl().toString().toLatin1() + "/media-file/backdrop.png";
        api.server.route("/media/m1", [backdrop](const RecordedRequest &) {
            return ScriptedResponse::json(R"({"id":"m1","title":"Film","is_premium":true,"backdrop_url":")" + backdrop + R"("})");
        });
        api.server.route("/media/m1/related", [](const RecordedRequest &) { return ScriptedResponse::json(R"({"items":[]})"); });
        api.server.route("/media-file/backdrop.png", [](const RecordedRequest &) {
            ScriptedResponse response;
            // A real PNG, because the hero shows a backdrop only after the picture could be
            // decoded.
            response.body = pngOf(QSize(64, 36), Qt::red);
            return response;
        });
        RemoteDetailRepository repository(api.client);
        WatchHistoryStore history(f.stores.preferences);
        history.recordProgress(QStringLiteral("p1"), QStringLiteral("m1"), MediaKind::movie, std::chrono::seconds(40),
                               std::chrono::seconds(100));
        ResumeProbe probe;
        // Refreshed before the page is built, so the button reads "Resume" as soon as it is there.
        runProbe(probe);
        f.show(new MovieDetailScreen(QStringLiteral("m1"), repository, &probe));
        QTRY_VERIFY(f.find<AppButton>(QStringLiteral("detail-action:play")));
        QCOMPARE(f.find<AppButton>(QStringLiteral("detail-action:play"))->text(), QStringLiteral("Resume"));
        QVERIFY(f.find(QStringLiteral("continue-banner")));
        // The picture arrives in a request of its own after the film, so this has to be awaited
        // separately.
        QTRY_VERIFY(f.find<DetailHero>(QStringLiteral("detail-hero"))->showsBackdrop());
        press(f.find(QStringLiteral("detail-action:play")));
        QTRY_COMPARE(f.plays.size(), 1);
        QCOMPARE(f.plays.first().ids, QStringList{"m1"});
        QCOMPARE(f.plays.first().options.startAt, std::optional<std::chrono::microseconds>(std::chrono::seconds(40)));
        setAppArtworkCache(nullptr);
    }

    // The kind travels as an int and is cast back in the test. Films and songs have different
    // screens and play from different addresses of a source.
    void aDownloadedTitleOpensWithoutTheServiceAndPlaysItsFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("movie") << int(MediaKind::movie);
        QTest::newRow("song") << int(MediaKind::song);
    }
    // Downloads a title, stops the service and opens the page. Title and source then can come only
    // from the download store.
    void aDownloadedTitleOpensWithoutTheServiceAndPlaysItsFile()
    {
        QFETCH(int, kind);
        PageFixture f;
        DownloadStoreHarness downloads;
        setDownloadStore(downloads.store.get());
        // Runs on each way out of the slot, including a failed check. It is declared after the
        // harness, so it unsets the store before the harness destroys it.
        const auto unset = qScopeGuard([] { setDownloadStore(nullptr); });
        downloads.serve("/t1.bin", sampleBytes(30'000));
        DownloadItem download;
        // The media id is what the page is opened with, so it has to be the "t1" that the screens
        // get below.
        download.id = download.mediaId = QStringLiteral("t1");
        download.title = QStringLiteral("Night Train");
        download.kind = MediaKind(kind);
        QVERIFY(runTask(downloads.store->enqueue(download, downloads.url("/t1.bin"), false)));
        // The file has to be complete before its path is read in the next line.
        QTRY_VERIFY(downloads.settled(QStringLiteral("t1")));
        const QUrl file = QUrl::fromLocalFile(*downloads.store->item(QStringLiteral("t1"))->filePath);

        LoopbackApi service;
        // Stopped before the repository is used, so no request of the page is answered.
        service.server.stop(); // offline: nothing answers
        RemoteDetailRepository repository(service.client);
        ResumeProbe probe;
        runProbe(probe);
        if (MediaKind(kind) == MediaKind::movie)
            f.show(new MovieDetailScreen(QStringLiteral("t1"), repository, &probe));
        else
            f.show(new TrackDetailScreen(QStringLiteral("t1"), repository));
        // The failing service's retries wait on the clock.
        const auto playOffered = [&] {
            // Called again and again by QTRY_VERIFY. Each try that finds no button moves the clock
            // on by one second, so the waits between the retries pass and the page can turn to the
            // download.
            if (f.find<AppButton>(QStringLiteral("detail-action:play")))
                return true;
            downloads.clock.advance(std::chrono::seconds(1));
            return false;
        };
        QTRY_VERIFY(playOffered());
        QCOMPARE(f.find<AppButton>(QStringLiteral("detail-action:play"))->text(), QString(appLocalizations().detailPlayNow));
        bool titled = false;
        // The service never sent this title, so a label that shows it was filled from the
        // download.
        for (const GlassLabel *label : f.window.findChildren<GlassLabel *>())
            titled = titled || label->text() == QStringLiteral("Night Train");
        QVERIFY(titled);
        press(f.find(QStringLiteral("detail-action:play")));
        QTRY_COMPARE(f.plays.size(), 1);
        const MediaSource played = *f.plays.first().items.first().source();
        // A film plays its file as video and a song as audio. The address must be the local file
        // that the store reported.
        QCOMPARE(MediaKind(kind) == MediaKind::movie ? played.videoUrl() : played.audioUrl(), std::optional<QUrl>(file));
    }

    // The catalogue holds 24 tracks, of which every third is explicit. That makes 8, so a kids
    // profile may queue the other 16.
    void anArtistOnAKidsProfileQueuesNoMatureTrack()
    {
        // The profile service outlives the page, whose lookups it answers.
        KidsProfileService kids;
        OnePageCatalogueRepository repository(24);
        PageFixture f;
        f.show(new ArtistDetailScreen(QStringLiteral("ar1"), repository));
        QTRY_VERIFY(f.find(QStringLiteral("detail-action:play")));
        press(f.find(QStringLiteral("detail-action:play")));
        QTRY_COMPARE(f.plays.size(), 1);
        QCOMPARE(f.plays.first().ids.size(), 16);
        // Takes the number out of an id such as "c7". The explicit tracks are the multiples of 3,
        // so none may be left.
        for (const QString &id : f.plays.first().ids)
            QVERIFY2(id.mid(1).toInt() % 3 != 0, qPrintable(id));
    }

    // The artist is a sample with a page of its own, but the catalogue below it is empty. The
    // section is built and then hidden, so it must exist and not be visible.
    void artistCatalogueWithNothingHidesItself()
    {
        PageFixture f;
        // With no number given, the repository has no tracks.
        OnePageCatalogueRepository repository;
        f.show(new ArtistDetailScreen(QStringLiteral("ar1"), repository));
        QTRY_VERIFY(f.find(QStringLiteral("detail-action:play")));
        QWidget *catalogue = f.find(QStringLiteral("artist-catalog-ar1"));
        QVERIFY(catalogue);
        QTRY_VERIFY(catalogue->isHidden());
    }

    // Download controls that cannot download stay on the page, dimmed: each is still a
    // stop for the keyboard, named with the reason, and pressing it says the reason.
    // Without downloads, downloads are coming; while the service is out of reach, the
    // bar's control and each track's or episode's are unavailable offline.
    void downloadControlsThatCannotDownloadAreUnavailable_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QString>("nameEnd");
        QTest::addColumn<QString>("notice");
        const QString en = QStringLiteral("Downloads coming soon");
        const QString fa = QStringLiteral("دانلودها به\u200cزودی");
        const QString offlineEn = QStringLiteral("Unavailable offline");
        const QString offlineFa = QStringLiteral("در حالت آفلاین در دسترس نیست");
        // The spoken name ends in a comma and the reason in lower case, while the toast is a
        // sentence of its own. Persian has no case, so there the two differ only by the comma in
        // front.
        const QString offlineNameEn = QStringLiteral(", unavailable offline");
        const QString offlineNameFa = QStringLiteral("، ") + offlineFa;
        const QStringList bar{"detail-action:download"};
        // Read from the sample data and not written out, so the name of the row follows the album
        // if its tracks change.
        const QString firstTrack = demoAlbumDetails().value(QStringLiteral("al1"), AlbumDetail({}, {})).trackIds().value(0);
        const QStringList albumControls{"detail-action:download", "track-row-download:" + firstTrack};
        QTest::newRow("album") << "en" << "album" << false << albumControls << en << en;
        QTest::newRow("track") << "en" << "track" << false << bar << en << en;
        QTest::newRow("movie, Persian") << "fa" << "movie" << false << bar << fa << fa;
        // Only the beginning of a name: the test takes the first control that matches, whichever
        // episode it belongs to.
        QTest::newRow("series, Persian") << "fa" << "series" << false << QStringList{"episode-download:"} << fa << fa;
        QTest::newRow("podcast") << "en" << "podcast" << false << bar << en << en;
        QTest::newRow("album offline") << "en" << "album" << true << albumControls << offlineNameEn << offlineEn;
        QTest::newRow("album offline, Persian") << "fa" << "album" << true << albumControls << offlineNameFa << offlineFa;
        QTest::newRow("series offline") << "en" << "series" << true << QStringList{"episode-download:"} << offlineNameEn
                                        << offlineEn;
        QTest::newRow("series offline, Persian") << "fa" << "series" << true << QStringList{"episode-download:"}
                                                 << offlineNameFa << offlineFa;
        // A podcast's episodes are track rows, as an album's tracks.
        QTest::newRow("podcast offline") << "en" << "podcast" << true << bar << offlineNameEn << offlineEn;
    }
    void downloadControlsThatCannotDownloadAreUnavailable()
    {
        QFETCH(QString, language);
        QFETCH(QString, page);
        QFETCH(bool, offline);
        QFETCH(QStringList, controls);
        QFETCH(QString, nameEnd);
        QFETCH(QString, notice);
        PageFixture f(language);
        ScopedConnectivity connectivity;
        setDownloadsAvailable(offline); // the offline rows are of a build with downloads
        // The switch belongs to the whole process, so it is set back to true on each way out, even
        // after a failed check.
        const auto restore = qScopeGuard([] { setDownloadsAvailable(true); });
        DetailRepository samples;
        if (offline) {
            // Seen once with the network: the page opens again from what it cached.
            delete f.show(openPage(page, samples));
            // Goes offline only after the first page has filled the cache. Earlier, there would be
            // nothing to open the second page from.
            connectivity.setOnline(false);
        }
        f.show(openPage(page, samples));
        QTRY_VERIFY(f.find(QStringLiteral("detail-action:play")));
        for (const QString &name : controls) {
            // Anchored and escaped, so the name is taken literally and as a beginning. That serves
            // full names and prefixes alike.
            const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(name));
            AppIconButton *control = f.window.findChildren<AppIconButton *>(pattern).value(0);
            QVERIFY2(control, qPrintable(name));
            // A disabled button would be skipped by the keyboard and could not give its reason, so
            // it has to stay enabled and able to take the focus.
            QVERIFY2(control->isEnabled() && control->focusPolicy() != Qt::NoFocus, qPrintable(name));
            QVERIFY2(control->label().endsWith(nameEnd), qPrintable(control->label()));
            // Compared with a margin, because a colour stores its alpha rounded.
            QVERIFY(qAbs(control->iconColour().alphaF() - UnavailableActionButtonTokens::iconAlpha) < 0.01);
            press(control);
            GlassToast *toast = GlassToast::current(control);
            QVERIFY2(toast, qPrintable(name));
            QCOMPARE(toast->message(), notice);
            // Takes the toast away, so the next control has to bring up its own and cannot pass
            // with this one.
            toast->dismiss();
        }
        // Pressing a download control must not start playback as a side effect, least of all the
        // one inside a track row, which itself plays when pressed.
        QVERIFY(f.plays.isEmpty());
    }

    // The trailer's tile shows the play sign and, in its corner, the trailer's length;
    // an episode's thumbnail shows the play sign and, once started, how much was watched
    // along its bottom edge. Both play by the select key.
    void videoTilesShowThePlaySignAndProgress_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")}) {
            QTest::newRow(qPrintable(language + "-movie")) << language << "movie";
            QTest::newRow(qPrintable(language + "-series")) << language << "series";
        }
    }
    void videoTilesShowThePlaySignAndProgress()
    {
        QFETCH(QString, language);
        QFETCH(QString, page);
        PageFixture f(language);
        // The sample film is given a trailer of known length here. The series comes through this
        // repository unchanged.
        const TrailerRepository samples;
        WatchHistoryStore history(f.stores.preferences);
        // 30 of 100 seconds make the fraction of 0.3 that the bar has to show. The second episode
        // gets no entry on purpose.
        history.recordProgress(QStringLiteral("p1"), QStringLiteral("sr1-s1e1"), MediaKind::series, std::chrono::seconds(30),
                               std::chrono::seconds(100));
        ResumeProbe probe;
        runProbe(probe);
        const bool movie = page == QLatin1String("movie");
        // The casts are needed because the two screens are different types and a conditional
        // expression must have one.
        QWidget *screen = f.show(movie ? static_cast<QWidget *>(new MovieDetailScreen(QStringLiteral("mv1"), samples, &probe))
                                       : static_cast<QWidget *>(new SeriesDetailScreen(QStringLiteral("sr1"), samples, &probe)));
        QTRY_VERIFY(f.find(QStringLiteral("detail-action:play")));
        // The position of the inner widget is relative to its parent, so `outer` has to be that
        // parent. One pixel of difference is allowed for rounding.
        const auto centredIn = [](const QWidget *inner, const QWidget *outer) {
            return (inner->geometry().center() - outer->rect().center()).manhattanLength() <= 1;
        };
        QString target;
        if (movie) {
            QWidget *tile = f.find(QStringLiteral("trailer-tile"));
            QVERIFY(tile);
            auto *badge = tile->findChild<TrailerDurationBadge *>();
            QVERIFY(badge);
            QCOMPARE(badge->accessibleName(), formatTrackDuration(TrailerRepository::trailerLength, appLocalizations()));
            // The badge's geometry is measured within its parent, so the margins are taken against
            // that box and not against the whole tile.
            const QWidget *box = badge->parentWidget();
            // 10 from the right and the bottom, in either language.
            QCOMPARE(box->width() - badge->geometry().right() - 1, 10);
            // QRect::bottom() lies one short of top plus height, so the extra 1 is taken off to
            // get the true gap.
            QCOMPARE(box->height() - badge->geometry().bottom() - 1, 10);
            auto *play = tile->findChild<TrailerPlayOverlay *>();
            QVERIFY(play && play->isVisibleTo(tile));
            QCOMPARE(play->size(), QSize(56, 56));
            QVERIFY(centredIn(play, box));
            target = QStringLiteral("trailer-tile");
        } else {
            QWidget *started = f.find(QStringLiteral("episode-tile:sr1-s1e1"));
            QWidget *untouched = f.find(QStringLiteral("episode-tile:sr1-s1e2"));
            QVERIFY(started && untouched);
            for (QWidget *tile : {started, untouched}) {
                const QWidget *thumb = tile->findChild<QWidget *>(QStringLiteral("episode-thumbnail"));
                QVERIFY(thumb);
                QCOMPARE(thumb->size(), QSize(132, 74));
                auto *play = thumb->findChild<TrailerPlayOverlay *>();
                QVERIFY(play && centredIn(play, thumb));
            }
            // An episode that was not started has no bar at all, not an empty one.
            QVERIFY(!untouched->findChild<ResumeFractionBar *>());
            auto *bar = started->findChild<ResumeFractionBar *>();
            QVERIFY(bar);
            QCOMPARE(bar->shownFraction(), 0.3);
            // Along the thumbnail's bottom edge, across its width.
            QCOMPARE(bar->parentWidget()->objectName(), QStringLiteral("episode-thumbnail"));
            // The thumbnail is 74 high and the bar 4, so the bar starts at 70 and runs over the
            // full 132.
            QCOMPARE(bar->geometry(), QRect(0, 74 - 4, 132, 4));
            // The untouched episode is the target, so the start index checked below has to be that
            // of the chosen tile and not of the one in progress.
            target = QStringLiteral("episode-tile:sr1-s1e2");
        }
        // Reached by arrows from play, played by select.
        f.find(QStringLiteral("detail-action:play"))->setFocus();
        // The walk starts at the play button, so it also proves that the tile lies on the way of
        // the arrow keys.
        QVERIFY(reachByKeys(target));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(f.plays.size(), 1);
        if (movie) {
            // The trailer is an item of its own with the film's id and "-trailer", and it is
            // queued alone.
            QCOMPARE(f.plays.first().ids, QStringList{QStringLiteral("mv1-trailer")});
            QVERIFY(f.plays.first().options.isTrailer);
        } else {
            // The episode is played within its season, so it is looked up in the queue by the
            // start index.
            QCOMPARE(f.plays.first().ids.value(f.plays.first().options.startIndex), QStringLiteral("sr1-s1e2"));
        }
        zel::test::writeScreenshot(screen->grab(), QStringLiteral("detail-video-tiles-%1-%2.png").arg(page, language));
    }

    void aTitleReadsItsOwnLengthOnceInItsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("id");
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")}) {
            QTest::newRow(qPrintable(language + "-movie")) << language << "movie" << "mv1";
            QTest::newRow(qPrintable(language + "-series")) << language << "series" << "sr1";
        }
    }
    void aTitleReadsItsOwnLengthOnceInItsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, page);
        QFETCH(QString, id);
        // Wide enough to pass both limits for two columns in layoutRules, where a body beside the
        // hero could repeat its line.
        PageFixture f(language, 1100);
        const AppLocalizations &l10n = appLocalizations();
        DetailRepository samples;
        f.show(openPage(page, samples));
        QTRY_VERIFY(f.find(QStringLiteral("detail-action:play")));
        // The same title as the catalogue has it on a card, to compare card and page.
        const MediaItem card = *demoCatalogById().constFind(id);
        const QString hero = f.find<GlassLabel>(QStringLiteral("detail-hero-subtitle"))->text();

        QStringList texts;
        for (const GlassLabel *label : f.window.findChildren<GlassLabel *>())
            texts << label->text();
        // The line may stand in one label only. A second label with the same text means that the
        // page repeats it.
        QCOMPARE(texts.count(hero), 1);
        QVERIFY2(!f.find(QStringLiteral("detail-meta-line")), "the body repeats the hero's line");
        QVERIFY2(hero.contains(localizedGenre(*card.genre(), l10n)), qPrintable(hero));
        if (page == QLatin1String("movie")) {
            // The card, the page and the player read the length of the film itself.
            const QString length = formatVideoDuration(card.source()->duration(), l10n);
            QVERIFY2(hero.contains(length), qPrintable(hero));
            QVERIFY2(card.subtitle().contains(length), qPrintable(card.subtitle()));
        } else {
            // A series gives its number of seasons where a film gives its length.
            QVERIFY2(hero.contains(l10n.detailSeasonCount(2)), qPrintable(hero));
        }
        // Looks for a zero that stands alone, in Latin or Persian digits, before the word for
        // minutes. The start or a space has to come before it, so "10 min" does not match.
        static const QRegularExpression zeroMinutes(QStringLiteral("(^|\\s)[0\u06F0] (min|\u062F\u0642\u06CC\u0642\u0647)"));
        static const QRegularExpression latin(QStringLiteral("[A-Za-z0-9]"));
        for (const QString &text : std::as_const(texts)) {
            QVERIFY2(!zeroMinutes.match(text).hasMatch(), qPrintable(text));
            // In Persian the hero's line has to be free of Latin letters and digits, which would
            // point to a part that was not translated.
            if (language == QLatin1String("fa") && text == hero)
                QVERIFY2(!latin.match(text).hasMatch(), qPrintable(text));
        }
    }

    // Targets that end in a colon are beginnings of names, so one widget of the group is enough.
    // Within a row they follow the page from top to bottom, because the walk never goes up.
    void theDpadReachesEveryControlOnEveryPage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("targets");
        // The sample album has no rails; its artist row stands in as the section below the list.
        const QStringList audio{"detail-action:play", "detail-action:save", "detail-action:download", "track-row:",
                                "detail-link:"};
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("fa")}) {
            QTest::newRow(qPrintable(language + "-album")) << language << "album" << audio;
            QTest::newRow(qPrintable(language + "-track"))
                << language << "track"
                << QStringList{"detail-action:play", "detail-action:save", "detail-action:download", "detail-card:"};
            QTest::newRow(qPrintable(language + "-movie"))
                << language << "movie" << QStringList{"detail-action:play", "detail-action:save", "detail-action:download", "detail-card:"};
            QTest::newRow(qPrintable(language + "-series"))
                << language << "series" << QStringList{"detail-action:play", "detail-action:save", "episode-tile:", "detail-card:"};
            QTest::newRow(qPrintable(language + "-artist"))
                << language << "artist" << QStringList{"detail-action:play", "detail-action:save", "track-row:", "detail-card:"};
            QTest::newRow(qPrintable(language + "-podcast"))
                << language << "podcast"
                << QStringList{"detail-action:play", "detail-action:save", "detail-action:download", "detail-card:"};
        }
    }
    // Opens each sample page in both languages and walks to its controls with the arrow keys
    // alone.
    void theDpadReachesEveryControlOnEveryPage()
    {
        QFETCH(QString, language);
        QFETCH(QString, page);
        QFETCH(QStringList, targets);
        PageFixture f(language);
        DetailRepository samples;
        QWidget *screen = f.show(openPage(page, samples));
        QTRY_VERIFY(f.find(QStringLiteral("detail-action:play")));
        // First focus lands on play.
        QTRY_COMPARE(QApplication::focusWidget(), f.find(QStringLiteral("detail-action:play")));
        for (const QString &target : targets) {
            // A walk along the bar goes one way only, so for each of its buttons it starts again
            // from play. Other targets carry on from where the last walk ended.
            if (target.startsWith(QStringLiteral("detail-action:")))
                f.find(QStringLiteral("detail-action:play"))->setFocus();
            if (!reachByKeys(target)) {
                // Collected only after a failure: the names and the place where the focus got
                // stuck show which section stopped the walk.
                QStringList names;
                for (QWidget *w : f.window.findChildren<QWidget *>())
                    if (w->objectName().startsWith(QStringLiteral("detail:")))
                        names << w->objectName();
                qDebug() << names << QApplication::focusWidget();
                QFAIL(qPrintable(target + QStringLiteral(" not reached on ") + page));
            }
        }
        zel::test::writeScreenshot(screen->grab(), QStringLiteral("detail-%1-%2.png").arg(page, language));
    }

private:
    // The sample catalogue, its film "mv1" with a trailer of a minute and a half.
    class TrailerRepository final : public DetailRepository {
    public:
        static constexpr std::chrono::seconds trailerLength{90};

        // The id is taken by value, so the coroutine keeps its own copy while it waits.
        QCoro::Task<MediaItem> fetchMovie(QString id) const override
        {
            // The qualified name calls the sample's own version. A plain call would come back to
            // this override without end.
            QCoro::Task<MediaItem> fetching = DetailRepository::fetchMovie(id);
            co_return withTrailer(co_await std::move(fetching));
        }
        // Has to add the trailer just as the fetch does, or a page shown from the cache would come
        // without it.
        std::optional<MediaItem> peekMovie(const QString &id) const override
        {
            const std::optional<MediaItem> movie = DetailRepository::peekMovie(id);
            return movie ? std::optional(withTrailer(*movie)) : std::nullopt;
        }

    private:
        // Goes through JSON to change one key and leave the others as they were written. The item
        // that was passed in is not touched.
        static MediaItem withTrailer(const MediaItem &movie)
        {
            QJsonObject json = movie.toJson();
            json.insert(QStringLiteral("trailerSource"),
                        MediaSource(std::nullopt, QUrl(QStringLiteral("https://media.example/trailer.mp4")), trailerLength)
                            .toJson());
            return MediaItem::fromJson(json);
        }
    };

    // An artist catalogue of one page: that many tracks "c1", "c2", ..., every third one
    // explicit; none by default.
    class OnePageCatalogueRepository final : public DetailRepository {
    public:
        explicit OnePageCatalogueRepository(int tracks = 0) : m_tracks(tracks) {}

        QCoro::Task<ArtistCatalogPage> fetchArtistCatalog(QString, int page, int pageSize, ArtistCatalogSort,
                                                          ArtistCatalogType) const override
        {
            ArtistCatalogPage result;
            result.page = page;
            result.pageSize = pageSize;
            // Only the first page has tracks. Later pages come back empty and with no total set,
            // whatever page size was asked for.
            if (page == 1 && m_tracks > 0) {
                result.total = m_tracks;
                result.counts[ArtistCatalogType::track] = m_tracks;
                // Counts from 1, so the ids run from "c1" to "c24" for 24 tracks, and c3, c6 and
                // so on are the explicit ones.
                for (int i = 1; i <= m_tracks; ++i)
                    result.items << MediaItem(MediaItem::Fields{.id = QStringLiteral("c%1").arg(i), .kind = MediaKind::song,
                                                                .isExplicit = i % 3 == 0});
            }
            co_return result;
        }

    private:
        int m_tracks;
    };

    // Blocks until the refresh has finished while events go on being handled, so a page opened
    // next finds the progress.
    static void runProbe(ResumeProbe &probe) { QCoro::waitFor(probe.refresh()); }

    // Builds the screen for a name from the data rows, on a fixed sample id. The screen has no
    // parent yet; `show` gives it one. A name that is not listed gives the podcast page, so a
    // misspelled row would open that one.
    static QWidget *openPage(const QString &page, const DetailRepository &samples)
    {
        if (page == QLatin1String("album"))
            return new AlbumDetailScreen(QStringLiteral("al1"), samples);
        if (page == QLatin1String("track"))
            return new TrackDetailScreen(QStringLiteral("sg1"), samples);
        if (page == QLatin1String("movie"))
            return new MovieDetailScreen(QStringLiteral("mv1"), samples);
        if (page == QLatin1String("series"))
            return new SeriesDetailScreen(QStringLiteral("sr1"), samples);
        if (page == QLatin1String("artist"))
            return new ArtistDetailScreen(QStringLiteral("ar1"), samples);
        return new PodcastDetailScreen(QStringLiteral("pc1"), samples);
    }
};

// Screens are widgets, so this needs the full application with windows, focus and clipboard,
// unlike tests that run without a GUI.
QTEST_MAIN(DetailPagesTest)
#include "tst_detail_pages.moc"
