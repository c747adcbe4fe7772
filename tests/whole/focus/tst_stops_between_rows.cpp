// test-needs: session-bus display
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QtTest>
#include <functional>

using namespace zel::test;

namespace {

// One arrow pressed from a control, and the control it must stop on within so many
// presses of it. "Start" is the arrow towards the start of a line: Left, Right in Persian.
struct Stop {
    QString from;
    QString key;
    QString reaches;
    int presses = 1;
};

// A page, how the user gets there, and the stops the arrows make on it both ways.
struct Way {
    const char *name;
    std::function<bool(WholeApp &)> open;
    QList<Stop> stops;
};

bool openPage(WholeApp &app, const QString &location, const QString &shown)
{
    app.open(location);
    return app.waitFor([&](const AppState &) { return !app.find(Control::named(shown).sought).found().isEmpty(); });
}

const QList<Way> &ways()
{
    static const QList<Way> all{
        {"series page",
         [](WholeApp &app) { return openPage(app, QStringLiteral("/series/sr1"), QStringLiteral("episode-tile:sr1-s1e1")); },
         {{"detail-action:play", "Down", "season-"}, {"episode-tile:sr1-s1e1", "Up", "season-"}}},
        {"new profile",
         [](WholeApp &app) {
             return signInToSampleByKeys(app) && openPage(app, QStringLiteral("/profiles/new"), QStringLiteral("profile-save-action"));
         },
         {{"profile-save-action", "Up", "profile-level-"}, {"profile-avatar-9", "Down", "profile-level-"}}},
        {"filters",
         [](WholeApp &app) {
             return openPage(app, QStringLiteral("/explore?tab=tracks"), QStringLiteral("explore-filters-button"))
                    && activate(app, Control::named(QStringLiteral("explore-filters-button")))
                    && app.waitFor([&](const AppState &) {
                           return !app.find(Control::named(QStringLiteral("explore-facet-fold-genre")).sought).found().isEmpty();
                       });
         },
         {{"explore-facet-genre-fiction", "Down", "explore-facet-fold-genre"},
          {"explore-facet-mood-romantic", "Up", "explore-facet-fold-genre"}}},
        {"downloads button",
         [](WholeApp &app) { return openPage(app, QStringLiteral("/"), QStringLiteral("home:hero")); },
         // From the page by the sidebar, and from the sidebar's first item, down its
         // column to the button; Up goes back to where the focus came from.
         {{"home:hero", "Start", "navSidebarItem", 3},
          {QString(), "Down", "app-shell-downloads-fab", 5},
          {QString(), "Up", "sidebar-"},
          {"navSidebarItem0", "Down", "app-shell-downloads-fab", 5}}},
    };
    return all;
}

}

// In the window a window manager leaves on an 800x600 screen, in either language, Up and
// Down stop on every row on their way: the season chips between a series' Play and its
// episodes, the level chips between a new profile's avatars and Save, the genres' "Show
// more" in the filters, and the floating Downloads button at the foot of the sidebar's
// column, reached from Home without walking through its rows.
class StopsBetweenRowsTest : public QObject {
    Q_OBJECT

private slots:
    void upAndDownStopOnEveryRow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("way");
        for (const char *language : {"en", "fa"})
            for (int way = 0; way < ways().size(); ++way)
                QTest::addRow("%s %s", language, ways().at(way).name) << QString::fromLatin1(language) << way;
    }
    void upAndDownStopOnEveryRow()
    {
        QFETCH(QString, language);
        QFETCH(int, way);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        QCOMPARE(app.resize(QSize(800, 562)).windowSize(), QSize(800, 562));
        QVERIFY2(ways().at(way).open(app), app.lastState().dump().constData());
        for (const Stop &stop : ways().at(way).stops) {
            if (!stop.from.isEmpty())
                QVERIFY2(walkTo(app, Control::named(stop.from)), qPrintable(stop.from + u' ' + app.lastState().dump()));
            const QString key = stop.key != u"Start" ? stop.key : language == u"fa" ? QStringLiteral("Right") : QStringLiteral("Left");
            const bool reached = app.pressUntil(
                key, [&](const AppState &state) { return state.focusName().startsWith(stop.reaches); }, stop.presses);
            QVERIFY2(reached, qPrintable(QStringLiteral("%1 from %2 did not reach %3: ").arg(key, stop.from, stop.reaches)
                                         + app.lastState().dump()));
        }
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(StopsBetweenRowsTest)
#include "tst_stops_between_rows.moc"
