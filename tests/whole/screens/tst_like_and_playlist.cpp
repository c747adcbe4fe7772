// test-needs: session-bus display
#include "KeyFlows.h"
#include "l10n/AppLocalizations.h"
#include "Screenshots.h"
#include "ScriptedLibrary.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QtTest>

using namespace zel::test;

// Drives the whole program by keys through two ways of making a playlist, once per language row.
// The first test signs in against a ScriptedService and checks both sides: what the app shows and
// what ScriptedLibrary says the service holds. The second runs on the sample catalogue, so it can
// judge by the screen alone. Steps whose result takes time are followed by a wait on the state
// they lead to, and both tests end by terminating the app and expecting exit code 0.
class LikeAndPlaylistTest : public QObject {
    Q_OBJECT

private slots:
    // A signed-in member likes a song on its page and puts it in a new playlist, by keys:
    // the song is among the liked songs of the library and in the playlist, and the
    // service holds the like and a playlist with the song.
    void aLikedSongAndANewPlaylistShowInTheLibrary_data() { addLanguageRows(); }
    void aLikedSongAndANewPlaylistShowInTheLibrary()
    {
        QFETCH(QString, language);
        const QString playlistName = QStringLiteral("Road trip");
        ScriptedService service;
        QVERIFY(service.isReady());
        // Attached to the service before the app starts; its likes() and playlists() are read
        // later as the service's side of each change.
        const ScriptedLibrary library(service);
        const CatalogueTitle &song = ScriptedCatalogue::song;
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service, language), app.lastState().dump() + service.requestLog() + app.output());
        QVERIFY2(openTitleFromHome(app, song), app.lastState().dump() + service.requestLog());
        // Controls are found below by their labels in the language shown, so the same walk serves
        // each language row.
        const AppLocalizations &texts = shownTexts(app);

        QVERIFY2(activateByKeys(app, texts.detailLike), app.lastState().dump().constData());
        // Waits for both the button's new label and the service's record, as one may come before
        // the other. With the label alone, the comparison below could read an empty list.
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.focusText() == texts.detailUnlike && !library.likes().isEmpty(); }),
                 app.lastState().dump() + service.requestLog());
        // Compares the whole array, so a second like or a different field in the one like fails
        // too.
        QCOMPARE(library.likes(), QJsonArray({QJsonObject{{"type", "song"}, {"ref_id", song.id}, {"title", song.name}}}));

        QVERIFY2(activateByKeys(app, texts.detailMoreActions), app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, texts.detailAddToPlaylist), app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, texts.libraryNewPlaylist), app.lastState().dump().constData());
        // The field is found by its object name, which does not change with the language. It must
        // hold the focus before the name is typed.
        QVERIFY2(walkTo(app, Control::named("playlist-name-field")),
                 app.lastState().dump().constData());
        app.type(playlistName);
        app.press({"Return"});
        // A playlist may exist before its song is in it, so the wait is for a first playlist with
        // a non-empty item_ids. The condition reads the service's side and ignores the app's
        // state.
        QVERIFY2(app.waitFor([&](const AppState &) {
                     const QJsonArray playlists = library.playlists();
                     return !playlists.isEmpty() && !playlists.first().toObject().value("item_ids").toArray().isEmpty();
                 }),
                 app.lastState().dump() + service.requestLog());
        // Exactly one playlist holding exactly one id: a playlist made twice, or the song added
        // twice, fails here.
        QCOMPARE(library.playlists().size(), 1);
        QCOMPARE(library.playlists().first().toObject().value("name").toString(), playlistName);
        QCOMPARE(library.playlists().first().toObject().value("item_ids").toArray(), QJsonArray{song.id});

        QVERIFY2(activateByKeys(app, texts.navLibrary), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/library"; }),
                 app.lastState().dump().constData());
        QVERIFY2(activateByKeys(app, texts.libraryCategorySongs), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     // The prefix lets the location carry more after /library/likes; the song's
                     // name must be shown as well.
                     return state.location().startsWith("/library/likes") && state.shows(song.name);
                 }),
                 app.lastState().dump() + service.requestLog());
        app.press({"Escape"});
        QVERIFY2(activateByKeys(app, texts.libraryCategoryPlaylists), app.lastState().dump().constData());
        // The row is sought by a text built from the name and an item count of 1, so a row still
        // counting 0 items would not be taken for it.
        QVERIFY2(activateByKeys(app, texts.libraryPlaylistRowSemantic(playlistName, texts.libraryPlaylistItemCount(1))), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.location().startsWith("/library/playlist/") && state.shows(playlistName) && state.shows(song.name);
                 }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(app.terminate(), 0);
    }

    // The first playlist, made by keys from the empty playlists page (its New playlist
    // button, a name, Return), shows on that page and the program goes on: the page was
    // rebuilt while the focus stood on that button, which belongs to no list.
    void aFirstPlaylistMadeOnTheEmptyPageShowsThere_data() { addLanguageRows(); }
    void aFirstPlaylistMadeOnTheEmptyPageShowsThere()
    {
        QFETCH(QString, language);
        const QString playlistName = QStringLiteral("Road trip");
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        app.open(QStringLiteral("/library/playlists"));
        QVERIFY2(activate(app, Control::named("library-empty:action")), app.lastState().dump().constData());
        QVERIFY2(walkTo(app, Control::named("playlist-name-field")), app.lastState().dump().constData());
        app.type(playlistName);
        app.press({"Return"});
        const AppLocalizations &texts = shownTexts(app);
        // No song is involved on this path, so the row is sought with a count of 0, where the
        // other test expects 1.
        const QString row = texts.libraryPlaylistRowSemantic(playlistName, texts.libraryPlaylistItemCount(0));
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.location().startsWith("/library/playlists") && state.shows(playlistName);
                 }),
                 app.lastState().dump() + app.output());
        QVERIFY2(activateByKeys(app, row), app.lastState().dump().constData());
        // The slash after "playlist" matters: /library/playlists does not start with
        // /library/playlist/, so this wait cannot pass while the list page is still open.
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location().startsWith("/library/playlist/"); }),
                 app.lastState().dump().constData());
        // Exit code 0 also shows that the program outlived the rebuild of the page under the
        // focused button.
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(LikeAndPlaylistTest)
#include "tst_like_and_playlist.moc"
