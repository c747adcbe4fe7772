// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QtTest>

using namespace zel::test;

// On a series page the season chips stand between Play and the episodes, in either
// language: Up from the first episode reaches them rather than passing over them to
// Play, and Down from Play enters them on the season shown, not on the chip focused
// last.
class SeriesSeasonChipsTest : public QObject {
    Q_OBJECT

private slots:
    void theChipsAreOnTheWayUpAndDown_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("fa") << QStringLiteral("fa");
    }
    void theChipsAreOnTheWayUpAndDown()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        app.open(QStringLiteral("/series/sr1"));
        QVERIFY2(app.waitFor([](const AppState &state) { return focusIs(state, "detail-action:play"); }),
                 app.lastState().dump().constData());
        QVERIFY2(walkTo(app, Control::named(QStringLiteral("episode-tile:sr1-s1e1"))), app.lastState().dump().constData());
        const AppState up = app.press({"Up"});
        QVERIFY2(focusIs(up, "season-1"), up.dump().constData());

        // The other season's chip focused, then left for Play without choosing it.
        QVERIFY2(walkTo(app, Control::named(QStringLiteral("season-2"))), app.lastState().dump().constData());
        QVERIFY2(walkTo(app, Control::named(QStringLiteral("detail-action:play"))), app.lastState().dump().constData());
        const AppState down = app.press({"Down"});
        QVERIFY2(focusIs(down, "season-1"), down.dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SeriesSeasonChipsTest)
#include "tst_series_season_chips.moc"
