// test-needs: session-bus display
// test-runs: long
#include "ArrowWalk.h"
#include "KeyFlows.h"
#include "Screenshots.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QtTest>
#include <algorithm>
#include <functional>

using namespace zel;
using namespace zel::test;

namespace {

// Presses the arrow from the focus on, one control a press, until the focus stops
// moving; the object names it stood on, in order (the first where it started).
QStringList walkLine(WholeApp &app, const QString &key, int presses = 40)
{
    QStringList names{app.state().focusName()};
    QString lastId = app.lastState().focus().value(QLatin1String("id")).toString();
    for (int i = 0; i < presses; ++i) {
        const AppState moved = app.press({key});
        const QString id = moved.focus().value(QLatin1String("id")).toString();
        if (moved.refused() || id == lastId)
            break;
        lastId = id;
        names << moved.focusName();
    }
    return names;
}

// Settings opened from the sidebar's gear a second time, after a page between.
bool reopenSettingsFromTheGear(WholeApp &app)
{
    if (!signInToSampleByKeys(app))
        return false;
    for (int time = 0; time < 2; ++time) {
        if (!activate(app, Control::named(QStringLiteral("sidebar-link-settings")))
            || !app.waitFor([](const AppState &state) { return state.location().startsWith(u"/settings"); }))
            return false;
        if (time == 0)
            app.open(QStringLiteral("/library"));
    }
    return true;
}

// A library section listing more than one kind: its kind chips and sort button above
// its cards.
bool openSectionWithKinds(WholeApp &app)
{
    if (!signInToSampleByKeys(app))
        return false;
    app.open(QStringLiteral("/library/watch-later"));
    return app.waitFor([&](const AppState &) {
        return !app.find(Control::named(QStringLiteral("library-chip-all")).sought).found().isEmpty();
    });
}

}

// Controls of a page that Down passed over and only Up reached: going down the page
// with Down alone and back up with Up alone, each is a stop both ways, in both languages.
class ArrowSkipsTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlIsAStopDownAndUp_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("targets");
        // Controls sharing the first target's row: the arrow along the line reaches each
        // from it, and Down and Up leave each for where they lead from the target.
        QTest::addColumn<QStringList>("beside");
        for (const char *language : {"en", "fa"}) {
            const QString code = QString::fromLatin1(language);
            QTest::addRow("%s song", language)
                << code << QStringLiteral("song") << QStringList{QStringLiteral("detail-link:"), QStringLiteral("related-tile:")}
                << QStringList();
            QTest::addRow("%s playlist", language)
                << code << QStringLiteral("playlist") << QStringList{QStringLiteral("playlist-play")}
                << QStringList{QStringLiteral("playlist-shuffle")};
            QTest::addRow("%s section", language)
                << code << QStringLiteral("section") << QStringList{QStringLiteral("library-sort")} << QStringList();
            QTest::addRow("%s settings", language) << code << QStringLiteral("settings")
                                                   << QStringList{QStringLiteral("appearance-theme"), QStringLiteral("appearance-language")}
                                                   << QStringList();
        }
    }
    void everyControlIsAStopDownAndUp()
    {
        QFETCH(QString, language);
        QFETCH(QString, page);
        QFETCH(QStringList, targets);
        QFETCH(QStringList, beside);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        const QHash<QString, std::function<bool()>> opens{
            {QStringLiteral("song"), [&] { return !app.open(QStringLiteral("/track/sg1")).location().isEmpty(); }},
            {QStringLiteral("playlist"), [&] { return openNewPlaylistWithASong(app, QStringLiteral("Road trip")); }},
            {QStringLiteral("settings"), [&] { return reopenSettingsFromTheGear(app); }},
            {QStringLiteral("section"), [&] { return openSectionWithKinds(app); }}};
        QVERIFY2(opens.value(page)(), app.lastState().dump().constData());
        app.saveScreenshot(zel::test::screenshotPath(QStringLiteral("arrow-skips-%1-%2.png").arg(QString(page).replace(u' ', u'-'), language)));
        // From the page's top: Up until it moves no more (within the page), then down
        // and back up.
        walkLine(app, QStringLiteral("Up"));
        const QStringList down = walkLine(app, QStringLiteral("Down"));
        const QStringList up = walkLine(app, QStringLiteral("Up"));
        for (const QString &target : targets) {
            const auto reached = [&](const QStringList &names) {
                return std::any_of(names.cbegin(), names.cend(), [&](const QString &name) { return name.startsWith(target); });
            };
            QVERIFY2(reached(down), qPrintable(target + QStringLiteral(" not reached by Down: ") + down.join(u' ') + QStringLiteral(" / up: ") + up.join(u' ') + QString::fromUtf8(app.output().right(3000))));
            QVERIFY2(reached(up), qPrintable(target + QStringLiteral(" not reached by Up: ") + up.join(u' ')));
        }
        const QString along = language == u"fa" ? QStringLiteral("Left") : QStringLiteral("Right");
        for (const QString &control : beside) {
            for (const QString &key : {QStringLiteral("Down"), QStringLiteral("Up")}) {
                const QStringList &walk = key == u"Down" ? down : up;
                const auto row = std::find_if(walk.cbegin(), walk.cend(), [&](const QString &name) { return name.startsWith(targets.first()); });
                QVERIFY(row != walk.cend() && row + 1 != walk.cend());
                QVERIFY2(walkTo(app, Control::named(*row)), app.lastState().dump().constData());
                QVERIFY2(app.pressUntil(along, [&](const AppState &state) { return state.focusName() == control; }, 3),
                         qPrintable(control + QStringLiteral(" not reached from ") + *row + u' ' + app.lastState().focusName()));
                QCOMPARE(app.press({key}).focusName(), *(row + 1));
            }
        }
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(ArrowSkipsTest)
#include "tst_arrow_skips.moc"
