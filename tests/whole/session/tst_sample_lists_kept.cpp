// test-needs: session-bus display
// test-limit: 600
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"
#include "Screenshots.h"

#include <QtTest>
#include <algorithm>

using namespace zel::test;

// The sample account starts with its own My List and likes; from then on they change
// only by the user's hand, on the title page and in the library alike, and a restart
// keeps what the user did.
class SampleListsKeptTest : public QObject {
    Q_OBJECT

private:
    static bool openFromHome(WholeApp &app, const QString &title)
    {
        const auto focused = [&](const AppState &state) { return state.focusText().startsWith(title); };
        if (!app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 6)
            || !(app.pressUntil("Down", focused) || app.pressUntil("Up", focused)))
            return false;
        app.press({"Return"});
        return app.waitFor([](const AppState &state) { return focusIs(state, "detail-action:play"); });
    }

    // On a title page: the save button, pressed, and what it says afterwards.
    static bool toggleSave(WholeApp &app, const QString &afterwards)
    {
        if (!walkTo(app, Control::named(QStringLiteral("detail-action:save"))))
            return false;
        app.press({"Return"});
        return app.waitFor([&](const AppState &state) {
            return focusIs(state, "detail-action:save") && state.focus().value("spoken").toString() == afterwards;
        });
    }

    // The library's category, opened from the sidebar's Library.
    static bool openCategory(WholeApp &app, const QString &category, const QString &path)
    {
        const AppLocalizations &texts = shownTexts(app);
        return app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 6)
               && goToSection(app, texts.navLibrary, "/library") && activateByKeys(app, category)
               && app.waitFor([&](const AppState &state) { return state.location().startsWith(path) && state.settled(); });
    }

    static const QStringList &seededMyList()
    {
        static const QStringList titles{QStringLiteral("The Bazaar"), QStringLiteral("The Last Caravan"),
                                        QStringLiteral("Story Hour")};
        return titles;
    }

    static bool myListShows(WholeApp &app, bool withGarden)
    {
        const AppLocalizations &texts = shownTexts(app);
        if (!openCategory(app, texts.libraryCategoryMyList, QStringLiteral("/library/watch-later")))
            return false;
        return app.waitFor([&](const AppState &state) {
            return std::all_of(seededMyList().begin(), seededMyList().end(),
                               [&](const QString &title) { return namesTitle(state, title); })
                   && namesTitle(state, QStringLiteral("A Garden in Shiraz")) == withGarden;
        });
    }

    // Songs among the likes: none.
    static bool noLikedSongs(WholeApp &app)
    {
        const AppLocalizations &texts = shownTexts(app);
        return openCategory(app, texts.libraryCategorySongs, QStringLiteral("/library/likes"))
               && app.waitFor([&](const AppState &state) {
                      return state.shows(texts.libraryNoResultsTitle) && !namesTitle(state, QStringLiteral("Saffron Skies"));
                  });
    }

private slots:
    void theUsersHandDecides_data()
    {
        addLanguageRows();
    }
    void theUsersHandDecides()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language) && signInToSampleByKeys(app), app.lastState().dump() + app.output());
        const AppLocalizations &texts = shownTexts(app);

        // The seed, then one title added: the seed and that title.
        QVERIFY2(myListShows(app, false), app.lastState().dump().constData());
        QVERIFY2(openFromHome(app, QStringLiteral("A Garden in Shiraz")) && toggleSave(app, texts.detailRemoveFromMyList),
                 app.lastState().dump().constData());
        QVERIFY2(myListShows(app, true), app.lastState().dump().constData());
        // Removed again: the seed alone.
        QVERIFY2(openFromHome(app, QStringLiteral("A Garden in Shiraz")) && toggleSave(app, texts.detailAddToMyList),
                 app.lastState().dump().constData());
        QVERIFY2(myListShows(app, false), app.lastState().dump().constData());

        // The seeded like of a song shows on its page and in Songs; unliked, it is gone
        // from both and stays gone.
        QVERIFY2(openCategory(app, texts.libraryCategorySongs, QStringLiteral("/library/likes"))
                     && app.waitFor([](const AppState &state) { return namesTitle(state, QStringLiteral("Saffron Skies")); }),
                 app.lastState().dump().constData());
        QVERIFY2(openFromHome(app, QStringLiteral("Saffron Skies")) && toggleSave(app, texts.detailLike),
                 app.lastState().dump().constData());
        QVERIFY2(noLikedSongs(app), app.lastState().dump().constData());

        QCOMPARE(app.terminate(), 0);
        QVERIFY2(app.start() && app.waitFor([](const AppState &state) {
                     return state.started() && state.location() == "/" && state.holdsKeyboard();
                 }),
                 app.lastState().dump() + app.output());
        QVERIFY2(noLikedSongs(app), app.lastState().dump().constData());
        QVERIFY2(openFromHome(app, QStringLiteral("Saffron Skies")), app.lastState().dump().constData());
        QVERIFY2(walkTo(app, Control::named(QStringLiteral("detail-action:save")))
                     && app.lastState().focus().value("spoken").toString() == QString(texts.detailLike),
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SampleListsKeptTest)
#include "tst_sample_lists_kept.moc"
