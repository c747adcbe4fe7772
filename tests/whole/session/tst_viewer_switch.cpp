// test-needs: session-bus display
// test-runs: long, 5 rows a part
#include "ArrowWalk.h"
#include "core/account/KidsLock.h"
#include "KeyFlows.h"
#include "KeyringSession.h"
#include "l10n/AppLocalizations.h"
#include "ScriptedCatalogue.h"
#include "ScriptedFamily.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QJsonArray>
#include <QtTest>
#include <algorithm>

using namespace zel::test;

namespace {

const CatalogueTitle &kFilm = ScriptedCatalogue::adultMovie;
const QString kPin = QStringLiteral("2468");

// A call to the program's player on the desktop's media bus.
QDBusMessage playerCall(const QString &interface, const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.mpris.MediaPlayer2.zelvanta"),
                                          QStringLiteral("/org/mpris/MediaPlayer2"), interface, method);
}

bool holdsNothingOf(const AppState &state, const QString &itemId)
{
    const QJsonObject playback = state.playback();
    return !playback.value("playing").toBool() && playback.value("item").toString() != itemId
           && playback.value("pending").toString() != itemId;
}

// The requests for the item's progress, oldest first.
QList<RecordedRequest> progressPosts(const ScriptedService &service, const QString &itemId)
{
    QList<RecordedRequest> posts;
    for (const RecordedRequest &request : service.server().requests()) {
        if (request.method == "POST" && request.path() == "/media/" + itemId.toUtf8() + "/progress")
            posts.append(request);
    }
    return posts;
}

// The authorization the latest request with a token carried.
QByteArray lastBearer(const ScriptedService &service)
{
    const QList<RecordedRequest> &requests = service.server().requests();
    for (auto request = requests.crbegin(); request != requests.crend(); ++request) {
        const QByteArray authorization = request->header("Authorization");
        if (authorization.startsWith("Bearer ") && authorization.size() > 7)
            return authorization;
    }
    return {};
}

// Whether the service heard the item's last progress before the sign-out.
bool progressHeardBeforeSignOut(const ScriptedService &service, const QString &itemId)
{
    const QByteArray progress = "/media/" + itemId.toUtf8() + "/progress";
    qsizetype lastProgress = -1;
    qsizetype signOut = -1;
    const QList<RecordedRequest> &requests = service.server().requests();
    for (qsizetype at = 0; at < requests.size(); ++at) {
        if (requests.at(at).path() == progress)
            lastProgress = at;
        else if (requests.at(at).path() == "/auth/logout" && signOut < 0)
            signOut = at;
    }
    return lastProgress >= 0 && lastProgress < signOut;
}

// Whether the service has heard a request made as the profile.
bool heardAs(const ScriptedService &service, const QByteArray &profileId)
{
    const QList<RecordedRequest> &requests = service.server().requests();
    return std::any_of(requests.cbegin(), requests.cend(), [&profileId](const RecordedRequest &request) {
        return request.header("X-Viewing-Profile-Id") == profileId;
    });
}

// Sara's home leads with the film for adults only.
void serveFamilyWithFilm(ScriptedService &service)
{
    ScriptedFamily::serve(service);
    service.setHomeFeed("p1", {{"sections", QJsonArray{QJsonObject{{"id", "tonight"},
                                                                    {"title", ScriptedService::homeRailTitle},
                                                                    {"items", QJsonArray{ScriptedCatalogue::adultMovieCard()}}}}}});
}

// Sara plays the film from her home past the given point, then leaves the full player
// for the mini player.
bool playFilmIntoTheMiniPlayer(WholeApp &app, qint64 pastMs)
{
    if (!openTitleFromHome(app, kFilm))
        return false;
    app.press({"Return"});
    return app.waitFor([pastMs](const AppState &state) {
               return state.playback().value("open").toBool() && playsPast(state, kFilm.id, pastMs);
           })
           && app.pressUntil("Escape", [](const AppState &state) { return !state.playback().value("open").toBool(); }, 3)
           && app.state().playback().value("item").toString() == kFilm.id;
}

}

// What one viewer played never reaches the next: Sara plays a film for adults only and
// leaves it in the mini player, then switches to her child's profile. Whichever way the
// child then asks to play (the mini player, the media key, the desktop's player controls,
// a link to the player), nothing of hers plays.
class ViewerSwitchTest : public QObject {
    Q_OBJECT

private slots:
    void init() { clearKeyringSession(); }

    void aSwitchLeavesNothingToResume_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("way");
        for (const char *language : {"en", "fa"}) {
            for (const char *way : {"mini player", "media key", "desktop controls", "player link"})
                QTest::addRow("%s %s", language, way) << QString::fromLatin1(language) << QString::fromLatin1(way);
        }
    }
    void aSwitchLeavesNothingToResume()
    {
        QFETCH(QString, language);
        QFETCH(QString, way);
        ScriptedService service;
        QVERIFY(service.isReady());
        serveFamilyWithFilm(service);
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service, language), app.lastState().dump() + service.requestLog());
        const zel::AppLocalizations &texts = shownTexts(app);
        QVERIFY2(playFilmIntoTheMiniPlayer(app, 300), app.lastState().dump() + service.requestLog());

        QVERIFY2(chooseProfileByKeys(app, ScriptedFamily::kidsName), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/profile/p2"; }),
                 app.lastState().dump().constData());

        if (way == QLatin1String("mini player")) {
            // The new viewer is offered nothing to play; pressed anyway, it plays nothing.
            const bool offered = walkTo(app, Control::named(QStringLiteral("mini-player-play-pause")));
            if (offered)
                app.press({"Return"});
            QVERIFY2(holdsNothingOf(app.state(), kFilm.id), app.lastState().dump().constData());
            QVERIFY2(!offered, app.lastState().dump().constData());
        } else if (way == QLatin1String("media key")) {
            app.press({"Toggle Media Play/Pause"});
        } else if (way == QLatin1String("desktop controls")) {
            // The desktop shows nothing of the film, and its Play, answered once the app
            // has handled it, plays nothing.
            QDBusMessage get = playerCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Metadata");
            const QDBusMessage metadata = QDBusConnection::sessionBus().call(get);
            QVERIFY2(metadata.type() == QDBusMessage::ReplyMessage, qPrintable(metadata.errorMessage()));
            const QVariant shown = metadata.arguments().value(0).value<QDBusVariant>().variant();
            QVERIFY2(qdbus_cast<QVariantMap>(shown.value<QDBusArgument>()).isEmpty(), app.lastState().dump().constData());
            const QDBusMessage reply = QDBusConnection::sessionBus().call(
                playerCall(QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Play")));
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        } else {
            app.open(QStringLiteral("/?player=%1&kind=movie").arg(kFilm.id));
            QVERIFY2(app.watchFor([&](const AppState &state) { return state.shows(texts.profileContentBlockedToast); }),
                     app.lastState().dump().constData());
        }
        const AppState after = app.state();
        QVERIFY2(holdsNothingOf(after, kFilm.id), after.dump().constData());
        QVERIFY2(!after.location().contains(QLatin1String("player=")), qPrintable(after.location()));
        QCOMPARE(app.terminate(), 0);
    }

    // Sara's film plays on in the mini player when she switches to her child's profile or
    // signs out: the film's last progress reaches the service as hers, under her profile
    // and with her session's token, before the sign-out lets the tokens go.
    void theLeavingViewersLastProgressIsTheirs_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("signOut");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s switch", language) << QString::fromLatin1(language) << false;
            QTest::addRow("%s sign-out", language) << QString::fromLatin1(language) << true;
        }
    }
    void theLeavingViewersLastProgressIsTheirs()
    {
        QFETCH(QString, language);
        QFETCH(bool, signOut);
        ScriptedService service;
        QVERIFY(service.isReady());
        serveFamilyWithFilm(service);
        WholeApp app(service);
        QVERIFY2(startSignedInAtHome(app, service, language), app.lastState().dump() + service.requestLog());
        const zel::AppLocalizations &texts = shownTexts(app);
        QVERIFY2(playFilmIntoTheMiniPlayer(app, 300), app.lastState().dump() + service.requestLog());
        // Collapsed, the film pauses; the desktop's play/pause plays it on in the mini player.
        QVERIFY2(app.waitFor([](const AppState &state) { return !state.playback().value("playing").toBool(); }),
                 app.lastState().dump().constData());
        const qint64 pausedAt = app.state().playback().value("position_ms").toInteger();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            playerCall(QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("PlayPause")));
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, kFilm.id, pausedAt + 300); }),
                 app.lastState().dump() + service.requestLog());
        const qsizetype reportedBefore = progressPosts(service, kFilm.id).size();
        const QByteArray token = lastBearer(service);
        QVERIFY2(!token.isEmpty(), service.requestLog().constData());

        if (signOut) {
            QVERIFY2(activateByKeys(app, texts.navProfile), app.lastState().dump().constData());
            QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/auth"; }),
                     app.lastState().dump().constData());
            QVERIFY2(activateByKeys(app, texts.hubSignOut), app.lastState().dump().constData());
            QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(texts.hubSignOutTitle); }),
                     app.lastState().dump().constData());
            QVERIFY2(activateByKeys(app, texts.hubSignOutConfirm), app.lastState().dump().constData());
            QVERIFY2(app.waitFor([&](const AppState &state) {
                         return state.location() == "/" && service.server().count("/auth/logout") == 1;
                     }),
                     app.lastState().dump() + service.requestLog());
        } else {
            QVERIFY2(chooseProfileByKeys(app, ScriptedFamily::kidsName), app.lastState().dump().constData());
            QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/profile/p2"; }),
                     app.lastState().dump().constData());
        }
        QVERIFY2(app.waitFor([&](const AppState &state) {
                     return !state.playback().value("playing").toBool()
                            && progressPosts(service, kFilm.id).size() > reportedBefore;
                 }),
                 app.lastState().dump() + service.requestLog());
        const RecordedRequest last = progressPosts(service, kFilm.id).constLast();
        QCOMPARE(last.header("X-Viewing-Profile-Id"), QByteArray("p1"));
        QCOMPARE(last.header("Authorization"), token);
        if (signOut)
            QVERIFY2(progressHeardBeforeSignOut(service, kFilm.id), service.requestLog().constData());
        QCOMPARE(app.terminate(), 0);
    }

    // A guest plays a song from the home page, then signs in as Sara, whose account last
    // watched as her child: the song, which the child may hear, plays on without a break.
    void aGuestsPlaybackGoesOnAfterSignInWhenTheProfileMayWatchIt_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("fa") << QStringLiteral("fa");
    }
    void aGuestsPlaybackGoesOnAfterSignInWhenTheProfileMayWatchIt()
    {
        QFETCH(QString, language);
        const CatalogueTitle &title = ScriptedCatalogue::song;
        ScriptedService service;
        QVERIFY(service.isReady());
        ScriptedFamily::serve(service);
        // A guest's home is asked for as the profile every start begins on.
        service.setHomeFeed("p1", service.catalogue().homeFeed());
        WholeApp app(service);
        app.setReturningUser(language);
        app.setPreference(QString::fromLatin1(zel::kActiveProfileByAccountKey), QJsonObject{{"u-1", ScriptedFamily::kidsId}});
        QVERIFY2(app.start() && openTitleFromHome(app, title), app.lastState().dump() + service.requestLog());
        app.press({"Return"});
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, title.id, 300); }),
                 app.lastState().dump() + service.requestLog());
        QVERIFY2(app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 4),
                 app.lastState().dump().constData());

        QVERIFY2(signInByKeys(app, service), app.lastState().dump() + service.requestLog());
        QVERIFY2(app.waitFor([&](const AppState &) { return heardAs(service, ScriptedFamily::kidsId.toUtf8()); }),
                 service.requestLog().constData());
        const qint64 signedInAt = app.state().playback().value("position_ms").toInteger();
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, title.id, signedInAt + 1000); }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(app.terminate(), 0);
    }

    // Back on her own profile (through the exit PIN), Sara finds her film waiting where
    // she left it, paused, also when the program was closed on the child's profile and
    // started again there; the desktop's Play, and its play/pause, which the media key
    // sends, play it on from there as the mini player's Play does.
    void aSwitchBackFindsTheFilmWaiting_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<QString>("command");
        for (const char *language : {"en", "fa"}) {
            QTest::addRow("%s", language) << QString::fromLatin1(language) << false << QStringLiteral("PlayPause");
            for (const char *command : {"Play", "PlayPause"}) {
                QTest::addRow("%s restart %s", language, command)
                    << QString::fromLatin1(language) << true << QString::fromLatin1(command);
            }
        }
    }
    void aSwitchBackFindsTheFilmWaiting()
    {
        QFETCH(QString, language);
        QFETCH(bool, restart);
        QFETCH(QString, command);
        ScriptedService service;
        QVERIFY(service.isReady());
        serveFamilyWithFilm(service);
        WholeApp app(service);
        app.setReturningUser(language);
        ScriptedFamily::setExitPin(app, kPin);
        QVERIFY2(app.start() && signInAndReturnHome(app, service), app.lastState().dump() + service.requestLog());
        const zel::AppLocalizations &texts = shownTexts(app);
        QVERIFY2(playFilmIntoTheMiniPlayer(app, 1000), app.lastState().dump() + service.requestLog());
        // Collapsed, the film pauses.
        QVERIFY2(app.waitFor([](const AppState &state) { return !state.playback().value("playing").toBool(); }),
                 app.lastState().dump().constData());
        const qint64 leftAt = app.state().playback().value("position_ms").toInteger();

        QVERIFY2(chooseProfileByKeys(app, ScriptedFamily::kidsName), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location() == "/profile/p2"; }),
                 app.lastState().dump().constData());
        QVERIFY2(holdsNothingOf(app.state(), kFilm.id), app.lastState().dump().constData());
        if (restart) {
            QCOMPARE(app.terminate(), 0);
            QVERIFY2(app.start(), app.output().constData());
            QVERIFY2(app.waitFor([](const AppState &state) { return ScriptedFamily::showsKidsHome(state); }),
                     app.lastState().dump() + service.requestLog());
            QVERIFY2(holdsNothingOf(app.state(), kFilm.id), app.lastState().dump().constData());
        }

        QVERIFY2(chooseProfileByKeys(app, ScriptedFamily::adultName), app.lastState().dump().constData());
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.shows(texts.profilePinEnterTitle); }),
                 app.lastState().dump().constData());
        QVERIFY2(walkTo(app, Control::named("pin-digit-1")), app.lastState().dump().constData());
        app.type(kPin);
        QVERIFY2(app.waitFor([](const AppState &state) {
                     return state.location() == "/profile/p1" && state.playback().value("item").toString() == kFilm.id;
                 }),
                 app.lastState().dump().constData());
        QVERIFY2(!app.state().playback().value("playing").toBool(), app.lastState().dump().constData());

        // The desktop hands its media keys to the player on the media bus.
        const QDBusMessage reply =
            QDBusConnection::sessionBus().call(playerCall(QStringLiteral("org.mpris.MediaPlayer2.Player"), command));
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QVERIFY2(app.waitFor([&](const AppState &state) { return playsPast(state, kFilm.id, leftAt + 500); }),
                 app.lastState().dump() + service.requestLog());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(ViewerSwitchTest)
#include "tst_viewer_switch.moc"
