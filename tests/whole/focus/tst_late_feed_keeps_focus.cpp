// test-needs: session-bus display
#include "ScriptedCatalogue.h"
#include "ScriptedService.h"
#include "WholeApp.h"

#include <QJsonDocument>
#include <QtTest>

using namespace zel::test;

class LateFeedKeepsFocusTest : public QObject {
    Q_OBJECT

private slots:
    // A signed-out user starts the app while the service is slow with the home feed. The
    // focus ring shows on "Sign in"; the feed lands; Return on the ring the user saw opens
    // the sign-in page: the late feed did not move the ring to its first card.
    void returnActsOnTheRingSeenBeforeTheFeedLanded()
    {
        ScriptedService service;
        QVERIFY(service.isReady());
        ScriptedResponse slowFeed = ScriptedResponse::json(QJsonDocument(service.catalogue().homeFeed()).toJson(QJsonDocument::Compact));
        slowFeed.delayMs = 5000;
        service.server().enqueue("/feed/home", slowFeed);
        WholeApp app(service);
        app.setReturningUser();
        QVERIFY2(app.start(), app.output().constData());

        const auto feedShown = [](const AppState &state) { return state.shows(ScriptedService::homeRailTitle); };
        QVERIFY2(QTest::qWaitFor([&] {
                     const AppState look = app.glance();
                     return look.location() == "/" && look.focusText() == "Sign in";
                 }, 30000),
                 app.lastState().dump() + service.requestLog());
        QVERIFY2(!feedShown(app.lastState()), "the feed came before the look: " + app.lastState().dump());
        const QJsonObject ring = app.lastState().focus();

        // The feed arrived and the app has settled with it: the ring stayed where it was.
        QVERIFY2(app.waitFor(feedShown), app.lastState().dump() + service.requestLog());
        QVERIFY2(app.lastState().settled(), app.lastState().dump());
        QVERIFY2(app.lastState().focus() == ring, "the feed moved the ring: " + app.lastState().dump());

        const AppState pressed = app.press({"Return"}, ring);
        QVERIFY2(!pressed.refused(), "the focus moved from the ring the user saw: " + pressed.dump());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/auth"; }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(LateFeedKeepsFocusTest)
#include "tst_late_feed_keeps_focus.moc"
