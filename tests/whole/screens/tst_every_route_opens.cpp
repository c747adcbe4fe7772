// test-needs: session-bus display
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QRegularExpression>
#include <QtTest>

using namespace zel::test;

namespace {

// What the address, undefined-behaviour and leak sanitizers print when they find
// something (a sanitizer build halts at the first report).
const QRegularExpression sanitizerReport(
    QStringLiteral("ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer"));

struct RouteVisit {
    const char *location;
    // The route that shows it; empty for the page of an unknown location.
    const char *route;
};

// One location for each route the app has, in the order a user might go.
constexpr RouteVisit kVisits[] = {
    {"/", "home"},
    {"/home/section/iranian_series", "homeSection"},
    {"/explore", "explore"},
    {"/explore/rail/trending", "exploreRail"},
    {"/library", "library"},
    {"/library/likes", "librarySection"},
    {"/library/playlists", "librarySection"},
    {"/library/continue-watching", "librarySection"},
    {"/library/watch-later", "librarySection"},
    {"/library/playlist/none", "libraryPlaylist"},
    {"/track/sg2", "trackDetail"},
    {"/album/al1", "albumDetail"},
    {"/movie/mv3", "movieDetail"},
    {"/series/sr1", "seriesDetail"},
    {"/artist/ar1", "artistDetail"},
    {"/podcast/pc1", "podcastDetail"},
    {"/premium", "premium"},
    {"/auth", "auth"},
    {"/auth/edit", "accountEdit"},
    {"/profile", "profile"},
    {"/profiles", "profilesManage"},
    {"/profiles/new", "profileCreate"},
    {"/settings", "settings"},
    {"/downloads", "downloads"},
    {"/devices", "devices"},
    {"/releases", "releases"},
    {"/login", "login"},
    {"/register", "register"},
    {"/forgot-password", "forgotPassword"},
    {"/reset-password", "resetPassword"},
    {"/onboarding", "onboarding"},
    {"/no-such-page", ""},
    {"/", "home"},
};

}

class EveryRouteOpensTest : public QObject {
    Q_OBJECT

private slots:
    void signedInUserOpensEveryRouteAndQuits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("fa") << QStringLiteral("fa");
    }

    // The program on its sample catalogue opens every page it has once, signed in, and
    // ends cleanly when the system stops it; in a sanitizer build nothing on the way is
    // reported (a report halts the program, so it would not end with 0).
    void signedInUserOpensEveryRouteAndQuits()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        app.setSampleMode();
        app.setReturningUser(language);
        QVERIFY2(app.start(), app.output().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; }),
                 app.lastState().dump() + app.output());
        QVERIFY2(enterCredentialsByKeys(app), app.lastState().dump() + app.output());

        QString profileId;
        for (const RouteVisit &visit : kVisits) {
            const AppState state = app.open(QString::fromLatin1(visit.location));
            QVERIFY2(state.settled() && state.route() == QLatin1String(visit.route),
                     QByteArray(visit.location) + ": " + state.dump() + '\n' + app.output().right(4000));
            if (state.route() == QLatin1String("profile"))
                profileId = state.location().section(u'/', 2, 2);
        }
        // A profile's editor needs the id of one the account has.
        QVERIFY(!profileId.isEmpty());
        const AppState editor = app.open(QStringLiteral("/profiles/%1/edit").arg(profileId));
        QVERIFY2(editor.route() == QLatin1String("profileEdit"), editor.dump().constData());

        const int exitCode = app.terminate();
        const QString output = QString::fromLocal8Bit(app.output());
        QVERIFY2(!output.contains(sanitizerReport), qPrintable(output.right(8000)));
        QVERIFY2(exitCode == 0, qPrintable(QStringLiteral("ended with %1:\n%2").arg(exitCode).arg(output.right(4000))));
    }
};

QTEST_GUILESS_MAIN(EveryRouteOpensTest)
#include "tst_every_route_opens.moc"
