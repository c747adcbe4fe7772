// test-needs: session-bus display
#include "KeyringSession.h"
#include "ScriptedCatalogue.h"
#include "ScriptedFamily.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QtTest>

using namespace zel::test;

namespace {

// Requests so far made for the profile.
int requestsFor(const ScriptedService &service, const QString &profileId)
{
    int count = 0;
    for (const RecordedRequest &request : service.server().requests())
        count += request.header("X-Viewing-Profile-Id") == profileId.toUtf8() ? 1 : 0;
    return count;
}

bool isAt(const AppState &state, const QString &location) { return state.location() == location; }

}

// A second start of the program, as the desktop makes it to open a link, hands the link
// to the running one. Any program can make such a start, so the link only opens a page.
class HandedOverLinkTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedService> m_service;
    std::unique_ptr<WholeApp> m_app;

    // Sara, the adult of the family account, signed in at home.
    void startSignedIn()
    {
        QVERIFY(m_service->isReady());
        ScriptedFamily::serve(*m_service);
        m_app = std::make_unique<WholeApp>(*m_service);
        m_app->setReturningUser();
        QVERIFY2(m_app->start(), m_app->output().constData());
        QVERIFY2(m_app->waitFor([](const AppState &state) { return state.shows("Sign in"); }), m_app->lastState().dump());
        QVERIFY2(signInByKeys(*m_app, *m_service), m_app->lastState().dump() + m_service->requestLog());
    }

    void handOver(const QString &link) { QCOMPARE(m_app->startAgain({link}), 0); }

private slots:
    void init()
    {
        clearKeyringSession();
        m_service = std::make_unique<ScriptedService>();
    }
    void cleanup()
    {
        if (m_app)
            QCOMPARE(m_app->terminate(), 0);
        m_app.reset();
        m_service.reset();
    }

    // Playback, a profile switch and a reset token come with the user, never with a link.
    void aLinkOnlyOpensItsPage()
    {
        startSignedIn();
        const QString movie = ScriptedCatalogue::movie.id;

        handOver("/movie/" + movie + "?player=" + movie + "&kind=movie");
        QVERIFY2(m_app->waitFor([&](const AppState &state) {
                     return isAt(state, "/movie/" + movie) && state.shows(ScriptedCatalogue::movie.name);
                 }),
                 m_app->lastState().dump());
        QVERIFY2(m_app->lastState().playback().value("item").toString().isEmpty()
                     && !m_app->lastState().playback().value("open").toBool(),
                 m_app->lastState().dump());
        QCOMPARE(m_service->catalogue().manifestRequests(movie), 0);

        // The profile link is dropped; the next link shows it was handled before.
        handOver("/profile/" + ScriptedFamily::kidsId);
        handOver("/explore");
        QVERIFY2(m_app->waitFor([](const AppState &state) { return isAt(state, "/explore"); }), m_app->lastState().dump());
        QCOMPARE(requestsFor(*m_service, ScriptedFamily::kidsId), 0);

        handOver("/reset-password?email=sara%40family.example&token=from-elsewhere");
        QVERIFY2(m_app->waitFor([](const AppState &state) {
                     return isAt(state, "/reset-password?email=sara%40family.example");
                 }),
                 m_app->lastState().dump());
    }

    // A link that comes while the full player is open closes it: the page the user
    // returns to is the one the link opened, never one changed unseen under the player.
    void aLinkClosesTheFullPlayer()
    {
        startSignedIn();
        const QString movie = ScriptedCatalogue::movie.id;
        handOver("/movie/" + movie);
        QVERIFY2(m_app->waitFor([](const AppState &state) { return focusIs(state, "detail-action:play"); }),
                 m_app->lastState().dump());
        m_app->press({"Return"});
        QVERIFY2(m_app->waitFor([&](const AppState &state) {
                     return state.playback().value("open").toBool() && playsPast(state, movie, 500);
                 }),
                 m_app->lastState().dump() + m_service->requestLog());

        handOver("/explore");
        QVERIFY2(m_app->waitFor([](const AppState &state) {
                     return isAt(state, "/explore") && !state.playback().value("open").toBool();
                 }),
                 m_app->lastState().dump());
    }
};

QTEST_MAIN(HandedOverLinkTest)
#include "tst_handed_over_link.moc"
