// test-needs: session-bus display
#include "KeyFlows.h"
#include "l10n/AppLocalizations.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QtTest>

using namespace zel::test;

namespace {

// The picture shows the film: most of the SMPTE bars lit on the screen, whatever lies
// over them.
bool showsTheFilm(const AppState &state)
{
    const QJsonObject picture = state.picture();
    return picture.value("shown").toBool() && picture.value("lit_percent").toInt() >= 40;
}

}

// A sample film by keys alone, on the picture's path the program picks and on the one a
// user forces: it shows in the full player, full screen from the top bar, goes with the
// player to the mini player and comes back from it. On Xvfb's software OpenGL
// (llvmpipe) the program's own pick draws without OpenGL: no GL widget in the window,
// which would have Qt put the whole window together through OpenGL for every frame.
class FilmPictureTest : public QObject {
    Q_OBJECT

private slots:
    void filmShowsFullScreenAndBack_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("forcedPath");
        QTest::addColumn<bool>("glWidget");
        QTest::newRow("en, by the renderer") << QStringLiteral("en") << QString() << false;
        QTest::newRow("fa, GL forced") << QStringLiteral("fa") << QStringLiteral("gl") << true;
    }
    void filmShowsFullScreenAndBack()
    {
        QFETCH(QString, language);
        QFETCH(QString, forcedPath);
        QFETCH(bool, glWidget);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.readPictureLight();
        if (forcedPath.isEmpty())
            app.removeEnvironment(QStringLiteral("ZEL_VIDEO_PATH"));
        else
            app.setEnvironment(QStringLiteral("ZEL_VIDEO_PATH"), forcedPath);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        QVERIFY2(openSampleFilmAsMember(app, QStringLiteral("The Last Caravan")), app.lastState().dump().constData());

        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.playback().value("open").toBool() && playsPast(state, QStringLiteral("mv1"), 300)
                            && showsTheFilm(state);
                 }),
                 app.lastState().dump().constData());
        QCOMPARE(app.lastState().picture().value("gl_widgets").toInt() > 0, glWidget);
        // With no window manager the program itself keeps the keyboard, also when the
        // OpenGL picture has Qt make its native window anew.
        QVERIFY2(app.waitFor([](const AppState &state) { return state.holdsKeyboard(); }), app.lastState().dump().constData());

        // Full screen from the top bar: the first key wakes the controls, then up to the
        // top bar and along it (the arrows run the other way in Persian).
        QVERIFY2(app.pressUntil("Up", [](const AppState &state) { return state.focusName().startsWith(u"player-bar-"); }, 6),
                 app.lastState().dump().constData());
        const auto onFullScreen = [](const AppState &state) { return focusIs(state, "player-bar-fullscreen"); };
        QVERIFY2(app.pressUntil("Right", onFullScreen, 6) || app.pressUntil("Left", onFullScreen, 6),
                 app.lastState().dump().constData());
        app.press({"Return"});
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.picture().value("fullscreen").toBool() && playsPast(state, QStringLiteral("mv1"), 1500)
                            && showsTheFilm(state);
                 }),
                 app.lastState().dump().constData());

        // Closed, full screen ends and the picture goes with the player, the focus is
        // back on Play; the mini player brings the film back where it was.
        app.press({"Escape"});
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return !state.playback().value("open").toBool() && focusIs(state, "detail-action:play")
                            && !state.picture().value("shown").toBool() && !state.picture().value("fullscreen").toBool();
                 }),
                 app.lastState().dump().constData());
        const qint64 closedAt = app.lastState().playback().value("position_ms").toInteger();
        QVERIFY2(activate(app, Control::named(QStringLiteral("mini-player-pill"))), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.playback().value("open").toBool() && playsPast(state, QStringLiteral("mv1"), closedAt + 500)
                            && showsTheFilm(state);
                 }),
                 app.lastState().dump().constData());
        QCOMPARE(app.lastState().picture().value("gl_widgets").toInt() > 0, glWidget);
        app.press({"Escape"});
        QVERIFY2(app.waitFor([](const AppState &state) { return !state.playback().value("open").toBool(); }),
                 app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(FilmPictureTest)
#include "tst_film_picture.moc"
