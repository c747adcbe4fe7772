// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QtTest>

using namespace zel::test;

// A screen reader hears what the focus ring shows: a song, film or series page opened by
// keys announces its Play button once as focused, and no control of the shell on its way
// there (none stands in for the page while it loads), in either language.
class TitleFocusHeardTest : public QObject {
    Q_OBJECT

private slots:
    void aTitleOpensAnnouncingOnlyPlay_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("location");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s song", language) << language << "Saffron Skies" << "/track/";
            QTest::addRow("%s film", language) << language << "A Garden in Shiraz" << "/movie/";
            QTest::addRow("%s series", language) << language << "Neon Tide" << "/series/";
        }
    }
    void aTitleOpensAnnouncingOnlyPlay()
    {
        QFETCH(QString, language);
        QFETCH(QString, card);
        QFETCH(QString, location);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        QVERIFY2(app.pressUntil("Down", [&](const AppState &state) { return state.focusText().startsWith(card); }, 40),
                 app.lastState().dump().constData());
        // What was heard on the way to the card is not the page's.
        app.heard();
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return state.location().startsWith(location) && focusIs(state, "detail-action:play");
                 }),
                 app.lastState().dump().constData());
        // Qt also tells that the card the user left lost the focus; of the controls told
        // as focused, only Play, and no control of the shell at all.
        const QJsonArray heard = app.heard().heard();
        const QByteArray told = QJsonDocument(heard).toJson();
        QJsonArray focused;
        for (const QJsonValue &event : heard) {
            QVERIFY2(!event.toObject().value("nav").toBool(), told.constData());
            if (event.toObject().value("focused").toBool())
                focused.append(event);
        }
        QVERIFY2(focused.size() == 1, told.constData());
        const QJsonObject play = focused.first().toObject();
        QCOMPARE(play.value("name").toString(), QStringLiteral("detail-action:play"));
        QVERIFY2(!play.value("spoken").toString().isEmpty(), told.constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(TitleFocusHeardTest)
#include "tst_title_focus_heard.moc"
