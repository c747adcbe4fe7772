// test-needs: session-bus display
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "app/startup/WindowPlacement.h"

#include <QProcess>
#include <QtTest>

using namespace zel::test;

namespace {

// Tells the display's clients what a desktop's panel leaves of the screen, as a window
// manager does through the root window's work area.
bool setWorkArea(const QRect &area)
{
    const QString value = QStringLiteral("%1,%2,%3,%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    return QProcess::execute(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-f"),
                                                      QStringLiteral("_NET_WORKAREA"), QStringLiteral("32c"),
                                                      QStringLiteral("-set"), QStringLiteral("_NET_WORKAREA"), value})
        == 0;
}

bool onScreen(WholeApp &app, const QString &name, const QRect &area)
{
    const QRect shown = shownRect(app, {{"name", name}});
    return !shown.isEmpty() && area.contains(shown);
}

}

// The window on the screen it opens on: on first start it fits what the desktop leaves of
// the screen, centred there, so that the first page's buttons and the floating Downloads
// button are on screen; a window the user maximised comes back maximised after a restart.
class WindowFitsScreenTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartFitsTheScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QSize>("size");
        // A small screen with a panel along its top: the window takes what is left.
        const QRect small(0, 32, 800, 568);
        // A large screen: the window keeps the size the pages are designed for.
        const QRect large(0, 0, 1920, 1080);
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s 800x600 with a panel", language) << QString::fromLatin1(language) << small << QSize();
            QTest::addRow("%s 1920x1080", language) << QString::fromLatin1(language) << large << QSize(1280, 800);
        }
    }
    void firstStartFitsTheScreen()
    {
        QFETCH(QString, language);
        QFETCH(QRect, workArea);
        QFETCH(QSize, size);
        QVERIFY(setWorkArea(workArea));
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setSampleMode();
        app.setPreference(QStringLiteral("settings.language_code"), language);
        QVERIFY(app.start());
        QVERIFY2(app.waitFor([&](const AppState &state) {
            return state.started() && state.location() == QLatin1String("/onboarding") && state.holdsKeyboard()
                   && state.screenAvailable() == workArea;
        }),
                 app.lastState().dump() + app.output());
        // Without a window manager the window has no frame yet: it keeps room for one.
        const QRect window = app.lastState().windowFrame();
        const QRect framed = window.size() == app.lastState().windowSize()
                                 ? window.marginsAdded(zel::WindowPlacementTokens::frame)
                                 : window;
        QVERIFY2(workArea.contains(framed), app.lastState().dump().constData());
        QVERIFY2((framed.center() - workArea.center()).manhattanLength() <= 2, app.lastState().dump().constData());
        if (size.isValid())
            QCOMPARE(app.lastState().windowSize(), size);
        for (const char *name : {"onboarding-skip", "onboarding-next"})
            QVERIFY2(onScreen(app, QString::fromLatin1(name), workArea), app.lastState().dump().constData());

        // Past onboarding by keys, the floating button stands inside the window.
        QVERIFY2(activate(app, Control::named(QStringLiteral("onboarding-skip"))), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == QLatin1String("/"); }),
                 app.lastState().dump().constData());
        QVERIFY2(onScreen(app, QStringLiteral("app-shell-downloads-fab"), app.lastState().windowFrame()),
                 app.lastState().dump().constData());

        // Maximised, it comes back maximised.
        QVERIFY2(app.maximize().maximized(), app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
        QVERIFY(app.start());
        QVERIFY2(app.waitFor([](const AppState &state) {
            return state.started() && state.location() == QLatin1String("/") && state.holdsKeyboard();
        }),
                 app.lastState().dump() + app.output());
        QVERIFY2(app.lastState().maximized(), app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(WindowFitsScreenTest)
#include "tst_window_fits_screen.moc"
