// test-needs: session-bus display
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "ScriptedCatalogue.h"
#include "ScriptedFamily.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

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

    void aRefusedLinkSaysWhy_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Persian") << QStringLiteral("fa");
    }

    // A link the app does not open, and one longer than a hand-over carries, are named
    // refused in the window, in the language it shows; the second start that brought the
    // long one says why it ended, never that the running program did not answer.
    void aRefusedLinkSaysWhy()
    {
        QFETCH(QString, language);
        m_app = std::make_unique<WholeApp>(*m_service);
        QVERIFY2(startSampleAtHome(*m_app, language), m_app->lastState().dump() + m_app->output());
        const zel::AppLocalizations &texts = shownTexts(*m_app);

        handOver("https://elsewhere.example/movie/mv1");
        QVERIFY2(m_app->waitFor([&](const AppState &state) { return state.shows(texts.handOverLinkRefused); }),
                 m_app->lastState().dump());

        const qsizetype before = m_app->output().size();
        const QString longLink = "/explore?q=" + QString(40'000, u'a');
        QCOMPARE(m_app->startAgain({longLink}), 1);
        const QByteArray said = m_app->output().mid(before);
        QVERIFY2(said.contains("a hand-over carries at most") && !said.contains("did not answer"), said.constData());
        QVERIFY2(m_app->waitFor([&](const AppState &state) { return state.shows(texts.handOverLinkTooLong); }),
                 m_app->lastState().dump());
        QCOMPARE(m_app->lastState().location(), QStringLiteral("/"));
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

QTEST_GUILESS_MAIN(HandedOverLinkTest)
#include "tst_handed_over_link.moc"
