// test-needs: session-bus display
#include "KeyFlows.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel::test;

// A playlist deleted from its own page, by keys: the app leaves the page for the list it
// was opened from, and Back from there never comes to the deleted playlist's page.
class DeletedPlaylistBackTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // for each row, so the rows must supply the "language" column it fetches.
    void backNeverReturnsToADeletedPlaylist_data() { addLanguageRows(); }
    void backNeverReturnsToADeletedPlaylist()
    {
        QFETCH(QString, language);
        const QString playlistName = QStringLiteral("Road trip");
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        const AppLocalizations &texts = shownTexts(app);
        app.open(QStringLiteral("/library/playlists"));
        QVERIFY2(activate(app, Control::named("library-empty:action"))
                     && walkTo(app, Control::named("playlist-name-field")),
                 app.lastState().dump().constData());
        app.type(playlistName);
        app.press({"Return"});
        // The row is found by its full label, built in the shown language with a count of 0
        // because the new playlist holds no song yet.
        const QString row = texts.libraryPlaylistRowSemantic(playlistName, texts.libraryPlaylistItemCount(0));
        // The closing slash matters: "/library/playlists", the list, does not start with
        // "/library/playlist/", so this wait ends only on a playlist's own page.
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(playlistName); })
                     && activateByKeys(app, row)
                     && app.waitFor([](const AppState &state) { return state.location().startsWith("/library/playlist/"); }),
                 app.lastState().dump().constData());

        // The same Delete label is activated twice, first from the options and then in the
        // confirmation. Waiting for the confirmation's message in between keeps the second
        // activation from acting before the dialog is there; && stops the chain at the first step
        // that fails.
        QVERIFY2(activate(app, Control::named("playlist-options")) && activateByKeys(app, texts.buttonDelete)
                     && app.waitFor([&](const AppState &state) { return state.shows(texts.libraryDeletePlaylistMessage); })
                     && activateByKeys(app, texts.buttonDelete)
                     && app.waitFor([&](const AppState &state) {
                            return state.location().startsWith("/library/playlists") && !state.shows(playlistName);
                        }),
                 app.lastState().dump().constData());
        // Escape is the Back step here. The state it returns is checked for both the address of a
        // playlist's page and the not-found title, so neither may appear.
        const AppState back = app.press({"Escape"});
        QVERIFY2(!back.location().startsWith("/library/playlist/") && !back.shows(texts.libraryPlaylistNotFoundTitle),
                 back.dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(DeletedPlaylistBackTest)
#include "tst_deleted_playlist_back.moc"
