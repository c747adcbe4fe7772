/*
 * Walks through the library hub, its sections and the playlist pages as the app's router shows
 * them, from loading to the effects of a click. A Library fixture installs the repositories,
 * stores and playlist service through global setters, points the remote ones at a loopback server,
 * and then opens the window. Tests script the server's replies, navigate with go(), and look
 * widgets up by object name. Replies arrive asynchronously, so a page's first widget is awaited
 * with QTRY before the rest is read. Outcomes are checked in the router's location, the local
 * service, the recorded requests and the recorded play queues.
 */
#include "LoopbackApi.h"
#include "RoutedAppWindow.h"
#include "RunTask.h"
#include "ScopedCatalogueMode.h"
#include "ScopedLanguage.h"
#include "ScopedPreferences.h"
#include "Screenshots.h"
#include "app/routing/AppRouter.h"
#include "core/cache/MediaItemRegistry.h"
#include "core/data/ActiveProfile.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/focus/SectionFocusItem.h"
#include "core/history/WatchHistoryStore.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/library/RemoteFavoritesService.h"
#include "core/library/RemoteWatchlistService.h"
#include "core/navigation/HistoryService.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/states/LibraryEmptyState.h"
#include "core/widgets/states/StateViews.h"
#include "features/auth/controllers/AuthController.h"
#include "features/auth/controllers/PendingIntent.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/DemoAuthRepository.h"
#include "features/details/widgets/LibrarySignInPrompt.h"
#include "features/library/data/PlaylistService.h"
#include "features/library/data/RemotePlaylistIdMap.h"
#include "features/library/data/RemotePlaylistService.h"
#include "features/library/screens/LibraryHubScreen.h"
#include "features/library/screens/LibrarySectionScreen.h"
#include "features/library/screens/PlaylistDetailScreen.h"
#include "features/library/widgets/LibraryListRow.h"
#include "features/library/widgets/LibraryPageHeader.h"
#include "features/library/widgets/PlaylistNameSheet.h"
#include "features/library/widgets/PlaylistOptionsSheet.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/surfaces/GlassDialog.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/controls/GlassTextField.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/router/Router.h"
#include "platform/router/RouterView.h"

#include <QApplication>
#include <QTest>

using namespace zel;
using test::RecordedRequest;
using test::ScriptedResponse;

namespace {

// The library pages as the app routes them, in a window: the service's playlists,
// likes and watch list on loopback (all empty until a test says otherwise), fresh
// stores, this test's own playlists and profile p1, in one language.
struct Library : test::RoutedAppWindow {
    // Members are built from top to bottom, so the language, stores and API come before the
    // services that use them. The window belongs to the base class and would outlive them all,
    // which is why the destructor closes it by hand.
    test::ScopedLanguage language;
    test::ScopedStores stores;
    test::LoopbackApi api;
    // The three remote services share one client, so their requests all land in the same recorded
    // list.
    RemotePlaylistService remote{api.client};
    RemoteFavoritesService likes{api.client};
    RemoteWatchlistService watchlist{api.client};
    RemotePlaylistIdMap ids{stores.preferences};
    ValueNotifier<QString> activeProfile{QStringLiteral("p1")};
    PlaylistService playlists;
    MediaItemRegistry registry;
    DemoAuthRepository auth;
    // One entry for each time something asked to play, holding the items it was given. Nothing is
    // really played.
    QList<QList<MediaItem>> played;

    // Installs every service first and opens the window last, so the first page finds them in
    // place.
    explicit Library(const QString &code = QStringLiteral("en"), QSize size = QSize(1100, 900)) : language(code)
    {
        // Direction is set for the whole application, so Persian pages are laid out from right to
        // left; the destructor restores left to right.
        QApplication::setLayoutDirection(code == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
        setActiveProfileIdNotifier(&activeProfile);
        setAppPlaylistRepository(&remote);
        setAppFavoritesRepository(&likes);
        setAppWatchlistRepository(&watchlist);
        setRemotePlaylistIdMap(&ids);
        setDemoPlaylistService(&playlists);
        setMediaItemRegistry(&registry);
        setAppAuthRepository(&auth);
        // Takes the place of the real play entry and records the queue. The lambda holds this, so
        // the destructor must clear it.
        setGatedPlayEntry([this](QWidget *, const QList<MediaItem> &items, const GatedPlayOptions &) { played << items; });
        playlists.hydrate(stores.preferences, QStringLiteral("p1"));
        // The default is no playlists. A test that needs some calls this again, which replaces the
        // handler for the path.
        serverPlaylists("");
        api.server.route("/watchlist", [](const RecordedRequest &) { return ScriptedResponse::json("{\"items\":[]}"); });
        api.server.route("/library", [](const RecordedRequest &) { return ScriptedResponse::json("{\"items\":[]}"); });
        open(size);
    }
    ~Library()
    {
        // Must come first: open pages still use the repositories that the lines below take away.
        close();
        setGatedPlayEntry({});
        setAppAuthRepository(nullptr);
        setMediaItemRegistry(nullptr);
        setDemoPlaylistService(nullptr);
        setRemotePlaylistIdMap(nullptr);
        setAppWatchlistRepository(nullptr);
        setAppFavoritesRepository(nullptr);
        setAppPlaylistRepository(nullptr);
        setActiveProfileIdNotifier(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Takes playlist objects already joined by commas. A GET receives them as a list, and other
    // methods receive a newly created playlist. The handler keeps its own copy of the list, since
    // it runs long after this call.
    void serverPlaylists(const QByteArray &list)
    {
        api.server.route("/playlists", [list](const RecordedRequest &request) {
            if (request.method == "GET")
                return ScriptedResponse::json("{\"data\":[" + list + "]}");
            return ScriptedResponse::json("{\"id\":\"srv-new\",\"name\":\"x\"}");
        });
    }
    // Answers with the given items when the query asks for songs and with none for other types, so
    // the likes consist of songs alone.
    void likedSongs(const QByteArray &items)
    {
        api.server.route("/library", [items](const RecordedRequest &request) {
            if (!request.target.contains("type=song"))
                return ScriptedResponse::json("{\"items\":[]}");
            return ScriptedResponse::json("{\"items\":[" + items + "]}");
        });
    }
    // Runs the login to its end, so the user counts as signed in by the next line of the test.
    void signIn() { test::runTask(auth.login(QStringLiteral("sara@example.com"), QStringLiteral("secret"))); }

    QString location() const { return router->location(); }
    // Searches the whole window, including overlays on it, and gives null when no widget has both
    // the name and the type T. A test that reads through the result first has to know that the
    // widget is there.
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        // Lets pending work finish before looking, so a page changed by the previous step is seen
        // in its new form.
        settle();
        return window.findChild<T *>(name);
    }
    // Empty when the page has no title label, so a comparison fails instead of dereferencing null.
    QString title() const
    {
        const auto *label = find<GlassLabel>(QStringLiteral("library-title"));
        return label ? label->text() : QString();
    }
    // A null name matches whatever object name a widget has, so the dialog is found by its type.
    GlassDialog *dialog() const { return find<GlassDialog>(QString()); }
    void save(const QString &name) const { QVERIFY(zel::test::writeScreenshot(shot(), name)); }
};

// Builds one playlist object as the server would send it. A song "a" becomes an audio item with
// ref_id a and the title "Song a", the text later expected in the remove dialog and the row label.
// Values are inserted as they are, so they must not need JSON escaping.
QByteArray serverPlaylist(const QByteArray &id, const QByteArray &name, const QByteArrayList &songs)
{
    QByteArrayList items;
    for (const QByteArray &song : songs)
        items << "{\"ref_id\":\"" + song + "\",\"kind\":\"audio\",\"title\":\"Song " + song +
                     "\",\"duration_ms\":185000}";
    return "{\"id\":\"" + id + "\",\"name\":\"" + name + "\",\"items\":[" + items.join(',') + "]}";
}

QStringList texts(const QWidget *root)
{
    QStringList out;
    for (const GlassLabel *label : root->findChildren<GlassLabel *>())
        out << label->text();
    return out;
}

// Gives the hub something to show in its parts: a film to resume, three saved titles and a local
// playlist. Call it before going to the hub, so that the page loads with these in place.
void fillLibrary(Library &f)
{
    // A temporary store is enough, as the progress is written to the preferences that the page
    // reads. 30 of 100 minutes leaves the film unfinished, so it can be resumed.
    WatchHistoryStore(f.stores.preferences)
        .recordProgress(QStringLiteral("p1"), QStringLiteral("mv1"), MediaKind::movie, std::chrono::minutes(30),
                        std::chrono::minutes(100));
    f.api.server.route("/watchlist", [](const RecordedRequest &) {
        return ScriptedResponse::json(R"({"items":[{"id":"sr2","type":"series","title":"The Bazaar","subtitle":"2020"},
                                                   {"id":"mv1","type":"movie","title":"The Last Caravan"},
                                                   {"id":"mv9","type":"movie","title":"Neon"}]})");
    });
    // Kept in the local service and not on the server, so the hub's playlists come from this side.
    const Playlist road = f.playlists.create(QStringLiteral("Road"));
    f.playlists.addItem(road.id(), QStringLiteral("mv1"));
}

}

class LibraryScreensTest : public QObject {
    Q_OBJECT
private slots:
    void serverPlaylistsAloneCountAndTheLibraryIsNotEmpty()
    {
        Library f;
        f.signIn();
        // Run has no songs and still counts: the number is of playlists, not of their items.
        f.serverPlaylists(serverPlaylist("s1", "Gym", {"a"}) + "," + serverPlaylist("s2", "Run", {}));
        f.go(QStringLiteral("/library"));
        // The content appears once the replies are in, hence the retry. The checks after it can
        // then read the page at once.
        QTRY_VERIFY(f.find(QStringLiteral("library-hub-content")));
        QCOMPARE(f.find<GlassLabel>(QStringLiteral("library-category-count-playlists"))->text(), QStringLiteral("2"));
        QVERIFY(!f.find(QStringLiteral("library-hub-empty")));
        QVERIFY(!f.find(QStringLiteral("library-hub-signed-out")));

        // A local playlist joins the count at once.
        f.playlists.create(QStringLiteral("Mine"));
        // The page stays open throughout, so the step from 2 to 3 shows that it follows the local
        // service without being opened again.
        QTRY_COMPARE(f.find<GlassLabel>(QStringLiteral("library-category-count-playlists"))->text(), QStringLiteral("3"));
    }

    void anEmptyLibraryShowsWhatToDo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("state");
        QTest::newRow("en signed in") << "en" << true << "library-hub-empty";
        QTest::newRow("en signed out") << "en" << false << "library-hub-signed-out";
        QTest::newRow("fa signed in") << "fa" << true << "library-hub-empty";
        QTest::newRow("fa signed out") << "fa" << false << "library-hub-signed-out";
    }
    // The user's sign-in state decides between two empty pages, each with its own action. Signed
    // in, it leads to exploring; signed out, it leads to the login page.
    void anEmptyLibraryShowsWhatToDo()
    {
        QFETCH(QString, language);
        QFETCH(bool, signedIn);
        QFETCH(QString, state);
        Library f(language);
        if (signedIn)
            f.signIn();
        f.go(QStringLiteral("/library"));
        QTRY_VERIFY(f.find(state));
        // Neither empty page draws the category counts, so there is no row of zeros.
        QVERIFY(!f.find<GlassLabel>(QStringLiteral("library-category-count-playlists")));
        f.save(QStringLiteral("library-hub-%1-%2.png").arg(signedIn ? "empty" : "signed-out", language));
        f.find<LibraryEmptyState>(state)->actionButton()->click();
        // The login address carries the page to return to, with its slash written as %2F inside
        // the query.
        QCOMPARE(f.location(), signedIn ? QStringLiteral("/explore") : QStringLiteral("/login?from=%2Flibrary"));
    }

    // An empty likes page says how to like by the name of the control the title pages
    // draw for it.
    void anEmptyLikesPageNamesTheLikeControl_data() { test::addLanguageRows(); }
    void anEmptyLikesPageNamesTheLikeControl()
    {
        QFETCH(QString, language);
        Library f(language);
        f.signIn();
        f.go(QStringLiteral("/library/likes"));
        QTRY_VERIFY(f.find(QStringLiteral("library-section-empty")));
        // Read from the active language's strings, so the same lines check both the page and the
        // wording of each translation.
        const QString message = appLocalizations().libraryLikesEmptyMessage.toString();
        QVERIFY(texts(f.find(QStringLiteral("library-section-empty"))).contains(message));
        QVERIFY2(message.contains(appLocalizations().detailLike.toString()), qPrintable(message));
    }

    void theFullHubResumesAndOpens_data() { test::addLanguageRows(); }
    void theFullHubResumesAndOpens()
    {
        // Built before the Library, so sample mode is on before the pages are created and until
        // they are gone.
        const test::ScopedSampleCatalogue sampleMode;
        QFETCH(QString, language);
        Library f(language);
        f.signIn();
        fillLibrary(f);
        f.go(QStringLiteral("/library"));
        QTRY_VERIFY(f.find(QStringLiteral("library-hub-content")));
        // Card names count from 0, so card 2 is the third saved title, and waiting for it means
        // the whole list has arrived.
        QTRY_VERIFY(f.find(QStringLiteral("library-card-2")));
        f.save(QStringLiteral("library-hub-full-%1.png").arg(language));

        auto *resume = f.find<MediaFocusable>(QStringLiteral("library-resume-mv1"));
        QVERIFY(resume);
        // Resuming goes through the replaced play entry, so it shows up in played, with the film
        // at the head of the queue.
        resume->activate();
        QCOMPARE(f.played.size(), 1);
        QCOMPARE(f.played.first().first().id(), QStringLiteral("mv1"));
        // My List names each card's kind.
        QCOMPARE(f.find<GlassMediaCard>(QStringLiteral("library-card-1"))->item().subtitle(),
                 appLocalizations().libraryItemKindMovie.toString());

        // Albums has no page of its own: the tile opens the likes with a kind in the query.
        f.find<GlassListTile>(QStringLiteral("library-category-albums"))->click();
        QCOMPARE(f.location(), QStringLiteral("/library/likes?kind=album"));
    }

    void aKindFilterTitlesTheSectionAndAllClearsIt_data() { test::addLanguageRows(); }
    // The likes hold songs alone, so filtering for albums leaves nothing, although the section
    // itself is not empty. That calls for a different state, whose button takes the filter away.
    void aKindFilterTitlesTheSectionAndAllClearsIt()
    {
        QFETCH(QString, language);
        Library f(language);
        f.likedSongs("{\"ref_id\":\"sg1\",\"title\":\"Tide\",\"subtitle\":\"Nima\"},{\"ref_id\":\"sg2\",\"title\":\"Dune\"}");
        // Visited first so that Back has a page to return to at the end.
        f.go(QStringLiteral("/library"));
        f.go(QStringLiteral("/library/likes?kind=album"));
        QTRY_VERIFY(f.find(QStringLiteral("library-section-no-results")));
        // While the filter is on, the title names the kind; without it the title is that of the
        // likes.
        QCOMPARE(f.title(), appLocalizations().libraryKindAlbums.toString());
        // With no results there is nothing to sort, so the controls are left out.
        QVERIFY(!f.find(QStringLiteral("library-section:likes:controls")));
        f.find<LibraryEmptyState>(QStringLiteral("library-section-no-results"))->actionButton()->click();
        QTRY_VERIFY(f.find(QStringLiteral("library-song-sg2")));
        QCOMPARE(f.location(), QStringLiteral("/library/likes"));
        QCOMPARE(f.title(), appLocalizations().libraryLikesTitle.toString());
        // Songs alone: no chips, only the order.
        QVERIFY(f.find(QStringLiteral("library-section:likes:controls")));
        QVERIFY(!f.find(QStringLiteral("library-chip-all")));
        // The subtitle counts what is shown, here the two liked songs.
        QCOMPARE(f.find<GlassLabel>(QStringLiteral("library-subtitle"))->text(), appLocalizations().libraryPlaylistItemCount(2));
        f.save(QStringLiteral("library-section-likes-%1.png").arg(language));
        // The filter never stacked history: Back leaves the section.
        f.history.back();
        f.settle();
        QCOMPARE(f.location(), QStringLiteral("/library"));
    }

    // The chosen order lives in the address. Picking one replaces the current history entry, so a
    // single Back still leaves the section.
    void choosingASortReplacesTheLocation()
    {
        Library f;
        f.likedSongs("{\"ref_id\":\"sg1\",\"title\":\"Tide\"},{\"ref_id\":\"sg2\",\"title\":\"Dune\"}");
        f.go(QStringLiteral("/library"));
        f.go(QStringLiteral("/library/likes"));
        QTRY_VERIFY(f.find(QStringLiteral("library-song-sg1")));
        // Kept to compare with the page found after sorting.
        auto *section = f.screen<LibrarySectionScreen>();
        QVERIFY(section);
        // The current order again changes nothing.
        section->changeOptions(section->options());
        QCOMPARE(f.location(), QStringLiteral("/library/likes"));

        f.find<AppButton>(QStringLiteral("library-sort"))->click();
        QTRY_VERIFY(f.find(QStringLiteral("library-sort-title")));
        QTest::mouseClick(f.find(QStringLiteral("library-sort-title")), Qt::LeftButton);
        // Awaited, since the choice is made in a sheet and reaches the address after that has
        // closed.
        QTRY_COMPARE(f.location(), QStringLiteral("/library/likes?sort=title"));
        QTRY_COMPARE(f.find<AppButton>(QStringLiteral("library-sort"))->label(), QStringLiteral("Title"));
        // The same widget as before: a new query updates the page in place instead of building
        // another.
        QCOMPARE(f.screen<LibrarySectionScreen>(), section);
        f.history.back();
        f.settle();
        // Had the sort added a history entry, Back would have stopped at the unsorted likes.
        QCOMPARE(f.location(), QStringLiteral("/library"));
    }

    // The track disappears for the user even though the server refuses to remove it, and it stays
    // away after the refusal has come in.
    void aServerPlaylistHidesARemovedTrackWhateverTheServerSays()
    {
        Library f;
        f.serverPlaylists(serverPlaylist("s1", "Gym", {"a", "b"}));
        // Has its own route, so the removal fails while the playlist itself still loads.
        f.api.server.route("/playlists/s1/items/a", [](const RecordedRequest &) { return ScriptedResponse::withStatus(500); });
        f.go(QStringLiteral("/library/playlist/s1"));
        QTRY_VERIFY(f.find(QStringLiteral("playlist-track-a")));
        // The path to a removal is the row's button, then the option in the sheet, then the
        // dialog.
        f.find<LibraryListRow>(QStringLiteral("playlist-track-a"))->moreButton()->click();
        QTRY_VERIFY(f.find(QStringLiteral("track-option-remove")));
        f.find<GlassListTile>(QStringLiteral("track-option-remove"))->click();
        QTRY_VERIFY(f.dialog());
        // The dialog's first label is its title, which names the track by the title the server
        // sent.
        QCOMPARE(f.dialog()->findChildren<GlassLabel *>().first()->text(), QStringLiteral("Remove Song a?"));
        // The last button confirms; the sign-in test below uses the first one to decline.
        f.dialog()->actionButtons().last()->click();
        QTRY_VERIFY(!f.find(QStringLiteral("playlist-track-a")));
        QTRY_COMPARE(f.api.server.count("/playlists/s1/items/a"), 1);
        // Gives the failed reply time to be handled, because that is when the row could wrongly
        // come back.
        f.settle();
        QVERIFY(!f.find(QStringLiteral("playlist-track-a")));
        QVERIFY(f.find(QStringLiteral("playlist-track-b")));
        // Compares the first six characters, so whatever the subtitle adds after the count does
        // not matter.
        QCOMPARE(f.find<GlassLabel>(QStringLiteral("playlist-subtitle"))->text().left(6), QStringLiteral("1 item"));
    }

    // A local playlist linked to a server copy is changed in both places by a single removal.
    void aLocalPlaylistRemovesFromItsServerTwinToo()
    {
        const test::ScopedSampleCatalogue sampleMode;
        Library f;
        const Playlist road = f.playlists.create(QStringLiteral("Road"));
        f.playlists.addItem(road.id(), QStringLiteral("mv1"));
        f.playlists.addItem(road.id(), QStringLiteral("sr2"));
        // Makes the link by hand: for profile p1, Road stands for srv-road on the server. The page
        // is still opened with the local id.
        f.ids.set(QStringLiteral("p1"), road.id(), QStringLiteral("srv-road"));
        f.api.server.route("/playlists/srv-road/items/mv1", [](const RecordedRequest &) { return ScriptedResponse::withStatus(204); });
        f.go(QStringLiteral("/library/playlist/") + road.id());
        QTRY_VERIFY(f.find(QStringLiteral("playlist-track-mv1")));
        // Movies and series only: nothing to play or shuffle.
        QVERIFY(!f.find<AppButton>(QStringLiteral("playlist-play"))->isEnabled());
        QVERIFY(!f.find<AppButton>(QStringLiteral("playlist-shuffle"))->isEnabled());

        f.find<LibraryListRow>(QStringLiteral("playlist-track-mv1"))->moreButton()->click();
        QTRY_VERIFY(f.find(QStringLiteral("track-option-remove")));
        f.find<GlassListTile>(QStringLiteral("track-option-remove"))->click();
        QTRY_VERIFY(f.dialog());
        f.dialog()->actionButtons().last()->click();
        // The request goes to the server's id from the map, not to the local one.
        QTRY_COMPARE(f.api.server.count("/playlists/srv-road/items/mv1"), 1);
        // Other requests (the page's own refresh) may come after it.
        for (const RecordedRequest &request : f.api.server.requests())
            if (request.path() == "/playlists/srv-road/items/mv1")
                QCOMPARE(request.method, QByteArray("DELETE"));
        // The series is left, so the removal took out one item and not the whole list.
        QCOMPARE(f.playlists.byId(road.id())->itemIds(), QStringList{QStringLiteral("sr2")});
        QTRY_VERIFY(!f.find(QStringLiteral("playlist-track-mv1")));
    }

    // Takes one playlist through both changes in the options sheet, checking the service as well
    // as the page.
    void renameAndDeleteThroughTheOptionsSheet()
    {
        Library f;
        const Playlist road = f.playlists.create(QStringLiteral("Road"));
        f.go(QStringLiteral("/library/playlist/") + road.id());
        QTRY_VERIFY(f.find(QStringLiteral("playlist-options")));
        // No items: the page says how to fill it.
        QVERIFY(f.find(QStringLiteral("playlist-empty")));

        f.find<AppIconButton>(QStringLiteral("playlist-options"))->click();
        QTRY_VERIFY(f.find(QLatin1String(PlaylistOptionsSheet::renameName)));
        // The page's own sheet does not offer to open the page.
        QVERIFY(!f.find(QLatin1String(PlaylistOptionsSheet::openName)));
        f.find<GlassListTile>(QLatin1String(PlaylistOptionsSheet::renameName))->click();
        QTRY_VERIFY(f.find(QLatin1String(PlaylistNameSheet::fieldName)));
        auto *field = f.find<GlassTextField>(QLatin1String(PlaylistNameSheet::fieldName));
        // The field starts with the current name, so a rename edits it instead of starting from
        // nothing.
        QCOMPARE(field->text(), QStringLiteral("Road"));
        // Spaces alone count as no name, so Save is disabled.
        field->setText(QStringLiteral("   "));
        QVERIFY(!f.find<AppButton>(QLatin1String(PlaylistNameSheet::saveName))->isEnabled());
        field->setText(QStringLiteral("  Night drive "));
        f.find<AppButton>(QLatin1String(PlaylistNameSheet::saveName))->click();
        // The name is trimmed before it is stored: the spaces around Night drive are gone.
        QTRY_COMPARE(f.playlists.byId(road.id())->name(), QStringLiteral("Night drive"));
        // Awaited separately: the header follows the service and may change a little later.
        QTRY_COMPARE(f.find<GlassLabel>(QStringLiteral("playlist-title"))->text(), QStringLiteral("Night drive"));

        // The rename closed the first sheet, so the options are opened anew for the deletion.
        f.find<AppIconButton>(QStringLiteral("playlist-options"))->click();
        QTRY_VERIFY(f.find(QLatin1String(PlaylistOptionsSheet::deleteName)));
        f.find<GlassListTile>(QLatin1String(PlaylistOptionsSheet::deleteName))->click();
        QTRY_VERIFY(f.dialog());
        f.dialog()->actionButtons().last()->click();
        // The page cannot stay once its playlist is gone, so it moves to the list of playlists.
        QTRY_COMPARE(f.location(), QStringLiteral("/library/playlists"));
        QVERIFY(f.playlists.playlists().isEmpty());
    }

    void anUnknownPlaylistIsNotFound()
    {
        Library f;
        // The id is known neither to the local service nor to the server's empty list, so the page
        // has to settle on not found.
        f.go(QStringLiteral("/library/playlist/nope"));
        QTRY_VERIFY(f.find(QStringLiteral("playlist-not-found-state")));
        // The loading state must give way, or the user would wait for something that never comes.
        QVERIFY(!f.find(QStringLiteral("playlist-loading")));
        QVERIFY(texts(f.view->currentPage()).contains(QStringLiteral("Playlist not found")));
    }

    void aLibraryWriteAsksASignedOutUserToSignIn()
    {
        Library f;
        PendingIntent intent;
        // Works on the same repository as the pages, so a login through it changes the state that
        // the guard reads.
        AuthController controller(f.auth, intent);
        // The controller is local to this test, which is why the pointer is cleared in the last
        // line.
        setDemoAuthController(&controller);
        // Nobody is signed in yet: with true the guard asks for a sign-in, with false it lets the
        // write through.
        QVERIFY(libraryWriteNeedsSignIn(true));
        QVERIFY(!libraryWriteNeedsSignIn(false));

        f.go(QStringLiteral("/library/likes"));
        // The prompt stays pending until a button is pressed, so its task is kept and finished
        // afterwards.
        auto dismissed = promptLibrarySignIn(f.view->currentPage(), QStringLiteral("Sign in to keep your likes."));
        QTRY_VERIFY(f.dialog());
        QVERIFY(texts(f.dialog()).contains(QStringLiteral("Sign in to keep your likes.")));
        f.dialog()->actionButtons().first()->click();
        test::runTask(std::move(dismissed));
        // Declining leaves the user where they were.
        QCOMPARE(f.location(), QStringLiteral("/library/likes"));

        auto accepted = promptLibrarySignIn(f.view->currentPage(), QStringLiteral("Sign in to keep your likes."));
        QTRY_VERIFY(f.dialog());
        f.dialog()->actionButtons().last()->click();
        test::runTask(std::move(accepted));
        // Accepting notes the page the user came from, so it can be reopened after the sign-in.
        QCOMPARE(demoPendingIntent().route, std::optional<QString>(QStringLiteral("/library/likes")));
        QCOMPARE(f.location(), QStringLiteral("/auth"));
        // Emptied by hand once checked, so that no route is left waiting for what follows.
        demoPendingIntent().route.reset();

        QVERIFY(test::runTask(controller.login(QStringLiteral("sara@example.com"), QStringLiteral("secret"))));
        // Now that the user is signed in, the same question gets the opposite answer.
        QVERIFY(!libraryWriteNeedsSignIn(true));
        setDemoAuthController(nullptr);
    }

    // The widths lie on either side of the 600 pixels at which the page changes its layout.
    void tracksAreNumberedFromOne_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("en wide") << "en" << 1100;
        QTest::newRow("en narrow") << "en" << 420;
        QTest::newRow("fa wide") << "fa" << 1100;
        QTest::newRow("fa narrow") << "fa" << 420;
    }
    // Rows count from 1 and not from 0, with digits of the current language, both on screen and in
    // the label for screen readers.
    void tracksAreNumberedFromOne()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        Library f(language, QSize(width, 900));
        f.serverPlaylists(serverPlaylist("s1", "Gym", {"a", "b", "c", "d"}));
        f.go(QStringLiteral("/library/playlist/s1"));
        QTRY_VERIFY(f.find(QStringLiteral("playlist-track-a")));
        auto *screen = f.screen<PlaylistDetailScreen>();
        QCOMPARE(screen->isWide(), width >= 600);
        auto *first = f.find<LibraryListRow>(QStringLiteral("playlist-track-a"));
        QCOMPARE(first->numberLabel()->text(), language == QLatin1String("fa") ? QStringLiteral("۱") : QStringLiteral("1"));
        QCOMPARE(first->semanticsLabel(), language == QLatin1String("fa") ? QStringLiteral("آهنگ ۱، Song a")
                                                                          : QStringLiteral("Track 1, Song a"));
        // The focus id is shorter than the object name: play, not playlist-play.
        QCOMPARE(SectionFocusItem::idOf(f.find(QStringLiteral("playlist-play"))), QStringLiteral("play"));
        f.save(QStringLiteral("library-playlist-%1-%2.png").arg(width >= 600 ? "wide" : "narrow", language));

        f.find<AppButton>(QStringLiteral("playlist-play"))->click();
        QCOMPARE(f.played.size(), 1);
        // Play passes on the entire playlist as one queue: four songs in one request.
        QCOMPARE(f.played.first().size(), 4);
    }
};

// Supplies a main() with a QApplication, which these widgets need. The include after it brings in
// the meta-object code for a Q_OBJECT class declared in a source file.
QTEST_MAIN(LibraryScreensTest)
#include "tst_library_screens.moc"
