// test-needs: session-bus display
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel;
using namespace zel::test;

namespace {

// Whether a confirmation has opened with the focus on its Cancel, and that Cancel wears
// the focus frame.
bool opensOnFramedCancel(const AppState &state, const AppLocalizations &texts)
{
    return state.focusText() == texts.libraryCancel && state.focusRingShown();
}

}

// A playlist's confirmations that destroy, reached by keys: Remove song and Delete
// playlist each open on Cancel in the focus frame, name the playlist by the name it has
// now (after a rename), and Cancel leaves everything as it was.
class DestructiveDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void confirmationsOpenOnCancelAndNameTheRenamedPlaylist_data() { addLanguageRows(); }
    void confirmationsOpenOnCancelAndNameTheRenamedPlaylist()
    {
        QFETCH(QString, language);
        const QString firstName = QStringLiteral("Road trip");
        const QString newName = QStringLiteral("Long drive");
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        const AppLocalizations &texts = shownTexts(app);

        // A new playlist holding a song, made from the song's page.
        QVERIFY2(openNewPlaylistWithASong(app, firstName), app.lastState().dump().constData());

        // Renamed on its own page.
        QVERIFY2(activate(app, Control::named(QStringLiteral("playlist-options"))) && activateByKeys(app, texts.libraryRename)
                     && walkTo(app, Control::named(QStringLiteral("playlist-name-field"))),
                 app.lastState().dump().constData());
        app.press(QStringList(firstName.size(), QStringLiteral("Backspace")));
        app.type(newName);
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(newName) && !state.shows(firstName); }),
                 app.lastState().dump().constData());

        // Remove song: on Cancel, framed, naming the playlist as it is called now.
        QVERIFY2(activate(app, Control::named(QStringLiteral("library-row-more")))
                     && activateByKeys(app, texts.libraryRemoveFromPlaylist),
                 app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(texts.libraryRemove); }),
                 app.lastState().dump().constData());
        const AppState removing = app.state();
        QVERIFY2(opensOnFramedCancel(removing, texts), removing.dump().constData());
        QVERIFY2(removing.shows(texts.libraryRemoveItemMessage(newName)), removing.dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return !state.shows(texts.libraryRemove) && state.shows(QStringLiteral("Saffron Skies"));
                 }),
                 app.lastState().dump().constData());

        // Delete playlist: the same.
        QVERIFY2(activate(app, Control::named(QStringLiteral("playlist-options"))) && activateByKeys(app, texts.buttonDelete)
                     && app.waitFor([&](const AppState &state) { return state.shows(texts.libraryDeletePlaylistMessage); }),
                 app.lastState().dump().constData());
        const AppState deleting = app.state();
        QVERIFY2(opensOnFramedCancel(deleting, texts), deleting.dump().constData());
        QVERIFY2(deleting.shows(texts.libraryDeletePlaylistTitle(newName)), deleting.dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return !state.shows(texts.libraryDeletePlaylistMessage) && state.location().startsWith(u"/library/playlist/")
                         && state.shows(newName);
                 }),
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(DestructiveDialogsTest)
#include "tst_destructive_dialogs.moc"
