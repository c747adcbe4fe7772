// test-needs: session-bus display
// test-limit: 600
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>

using namespace zel::test;

namespace {

const CatalogueTitle &movie = ScriptedCatalogue::movie;

// Signs in, downloads the film from its page until its file is whole, and opens the
// downloads page by keys.
bool openDownloadsWithFilm(WholeApp &app, ScriptedService &service, const QString &language)
{
    return startSignedInAtHome(app, service, language) && openTitleFromHome(app, movie)
        && downloadFromTitlePage(app, movie) && waitForDownloadedFile(app, QStringLiteral("*.mp4"))
        && openDownloadsByKeys(app);
}

void addLanguages()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QStringLiteral("en");
    QTest::newRow("fa") << QStringLiteral("fa");
}

}

class DownloadsPageKeysTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    void aClosedExportDialogGivesTheKeysBack_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("closingKey");
        QTest::newRow("en, cancelled") << QStringLiteral("en") << QStringLiteral("Escape");
        QTest::newRow("fa, cancelled") << QStringLiteral("fa") << QStringLiteral("Escape");
        QTest::newRow("en, saved") << QStringLiteral("en") << QStringLiteral("Return");
    }
    // The export asks where to save in a window of its own. Closed, by Escape or by saving
    // where it offers, it hands the keyboard back to the main window with the focus on the
    // export button, in the app's focus ring as every control shows it, so the arrows go
    // on moving the focus where no window manager gives the keyboard back; a save makes
    // the copy.
    void aClosedExportDialogGivesTheKeysBack()
    {
        QFETCH(QString, language);
        QFETCH(QString, closingKey);
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(openDownloadsWithFilm(app, service, language), app.lastState().dump() + service.requestLog() + app.output());
        // The dialog offers the user's downloads folder, which a fresh home lacks.
        QVERIFY(QDir().mkpath(QDir::cleanPath(app.dataPath() + QStringLiteral("/../../../Downloads"))));
        const Control exportButton = Control::showing(shownTexts(app).downloadsActionExportPrefix + movie.name);
        QVERIFY2(walkTo(app, exportButton), app.lastState().dump().constData());
        const QString exportName = app.lastState().focusName();
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) { return !state.holdsKeyboard(); }),
                 "The save dialog never took the keyboard:\n" + app.lastState().dump());

        app.press({closingKey});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.holdsKeyboard() && focusIs(state, exportName) && state.focusRingShown();
                 }),
                 "After " + closingKey.toUtf8() + " closed the save dialog:\n" + app.lastState().dump());
        const AppState moved = app.press({"Up"});
        QVERIFY2(moved.holdsKeyboard() && !moved.focusName().isEmpty() && !focusIs(moved, exportName),
                 "Up after the dialog closed:\n" + moved.dump());
        if (closingKey == QLatin1String("Return")) {
            QVERIFY2(app.waitFor([&](const AppState &) {
                         return !app.filesInHome(movie.name + QStringLiteral(".mp4")).isEmpty();
                     }),
                     app.filesInHome(QStringLiteral("*")).join(u'\n').toUtf8());
        }
        QCOMPARE(app.terminate(), 0);
    }

    void downFromBackReachesTheStorageRow_data() { addLanguages(); }
    // Under the page's header stands the storage card, whose one control is Delete all,
    // then the search field, then the chips: Down goes through them in that order from
    // Back, as Up does backwards.
    void downFromBackReachesTheStorageRow()
    {
        QFETCH(QString, language);
        ScriptedService service;
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(openDownloadsWithFilm(app, service, language), app.lastState().dump() + service.requestLog() + app.output());
        const QString back = shownTexts(app).buttonBack;
        QVERIFY2(app.pressUntil(QStringLiteral("Up"),
                                [&](const AppState &state) {
                                    return state.focusName().isEmpty() && state.focus().value("spoken") == back
                                        && !state.focus().value("nav").toBool();
                                }),
                 app.lastState().dump().constData());

        const AppState first = app.press({"Down"});
        QVERIFY2(focusIs(first, QStringLiteral("downloads-delete-all")), "Down from Back:\n" + first.dump());
        const AppState second = app.press({"Down"});
        QVERIFY2(focusIs(second, QStringLiteral("downloads-search")), "Down from Delete all:\n" + second.dump());
        const AppState third = app.press({"Down"});
        QVERIFY2(focusIs(third, QStringLiteral("downloads-kind-all")), "Down from the search field:\n" + third.dump());
        const AppState up = app.press({"Up", "Up"});
        QVERIFY2(focusIs(up, QStringLiteral("downloads-delete-all")), "Up twice from the first chip:\n" + up.dump());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(DownloadsPageKeysTest)
#include "tst_downloads_page_keys.moc"
