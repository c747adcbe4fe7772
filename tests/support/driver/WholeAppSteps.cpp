/*
 * Takes the running app through whole journeys, such as signing in, searching, starting a trial or
 * making a playlist, mostly by walking the focus to a control and pressing Return. The longer
 * journeys are built from the shorter ones: sending the credentials is part of reaching the form,
 * which both the service and the sample sign-in extend. Steps are chained so that the first
 * failure ends the journey and leaves the app's last state where it stopped. A page is waited for
 * before its controls are sought, and text goes to whatever the last state read had focused, so a
 * walk to the field comes first.
 */
#include "WholeAppSteps.h"

#include "ScriptedService.h"
#include "l10n/AppLocalizations.h"
#include "WholeApp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace zel::test {

QRect shownRect(WholeApp &app, const QJsonObject &sought)
{
    const QJsonArray found = app.find(sought).found();
    if (found.size() != 1)
        return {};
    // The array holds x, y, width and height, in the order QRect takes them: [10, 20, 300, 40]
    // reaches from x 10 to x 309.
    const QJsonArray rect = found.first().toObject().value(QLatin1String("rect")).toArray();
    return {rect.at(0).toInt(), rect.at(1).toInt(), rect.at(2).toInt(), rect.at(3).toInt()};
}

bool focusIs(const AppState &state, const QString &name) { return state.focusName() == name; }

std::function<bool(const AppState &)> onRoute(const QString &route)
{
    // The route is captured by value because the condition is called after this function has
    // returned.
    return [route](const AppState &state) { return state.route() == route; };
}

bool namesTitle(const AppState &state, const QString &title)
{
    const QJsonArray texts = state.json.value(QLatin1String("texts")).toArray();
    return std::any_of(texts.begin(), texts.end(), [&](const QJsonValue &text) { return text.toString().contains(title); });
}

bool playsPast(const AppState &state, const QString &itemId, qint64 positionMs)
{
    const QJsonObject playback = state.playback();
    // The position is inclusive: 5000 passes for a positionMs of 5000. A paused item fails however
    // far it has got.
    return playback.value(QLatin1String("item")).toString() == itemId && playback.value(QLatin1String("playing")).toBool()
           && playback.value(QLatin1String("position_ms")).toInteger() >= positionMs;
}

const AppLocalizations &shownTexts(const WholeApp &app) { return appLocalizationsFor(app.language()); }

bool activateByKeys(WholeApp &app, const QString &text) { return activate(app, Control::showing(text)); }

bool searchInExplore(WholeApp &app, const QString &query)
{
    if (!activateByKeys(app, shownTexts(app).navExplore) || !app.waitFor(onRoute(QStringLiteral("explore")))
        || !walkTo(app, Control::named("explore:search")))
        return false;
    // True tells that the query was sent, not that results came: callers wait for those
    // themselves.
    app.type(query);
    app.press({"Return"});
    return true;
}

bool enterCredentialsByKeys(WholeApp &app)
{
    // The location alone is not enough, as the splash and gate come before the application is
    // built.
    return app.waitFor([](const AppState &state) { return state.started() && state.location() == "/"; })
           && activateByKeys(app, shownTexts(app).homeHeaderSignIn)
           && app.waitFor(onRoute(QStringLiteral("auth"))) && activateByKeys(app, shownTexts(app).hubSignIn)
           && app.waitFor(onRoute(QStringLiteral("login"))) && submitCredentialsByKeys(app);
}

bool submitCredentialsByKeys(WholeApp &app)
{
    if (!walkTo(app, Control::named("login-email")))
        return false;
    app.type(ScriptedService::email);
    if (!walkTo(app, Control::named("login-password")))
        return false;
    app.type(ScriptedService::password);
    // Only an empty report counts as failure here; whether the account was accepted shows in what
    // the callers wait for next.
    return !app.press({"Return"}).json.isEmpty();
}

bool signInByKeys(WholeApp &app, const ScriptedService &service)
{
    // Both are needed: the request shows that the service was asked, the name that its answer
    // reached the page.
    return enterCredentialsByKeys(app) && app.waitFor([&](const AppState &state) {
        return service.server().count("/profiles") > 0 && state.shows("Sara");
    });
}

bool signInAndReturnHome(WholeApp &app, const ScriptedService &service)
{
    return signInByKeys(app, service)
           && app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 5);
}

bool signInToSampleByKeys(WholeApp &app)
{
    // The sidebar names the account by the part before the @, so "name@host" is sought as "name".
    const QString account = shownTexts(app).sidebarOpenProfile(QString(ScriptedService::email).section(u'@', 0, 0));
    return enterCredentialsByKeys(app) && app.waitFor([&](const AppState &state) { return state.shows(account); });
}

bool openSampleFilmAsMember(WholeApp &app, const QString &title)
{
    // A series with a matching card is opened too, but gives false here.
    return openSampleTitleAsMember(app, title) && app.lastState().location().startsWith(u"/movie/");
}

bool openSampleTitleAsMember(WholeApp &app, const QString &title)
{
    const AppLocalizations &texts = shownTexts(app);
    if (!signInToSampleByKeys(app))
        return false;
    const auto atHome = [](const AppState &state) { return state.location() == "/"; };
    // The manage button replaces a guess about timing: home is sought again only once the app
    // shows the trial as taken.
    const bool onTrial = app.pressUntil("Escape", atHome, 5) && activateByKeys(app, texts.sidebarPremium)
                         && app.waitFor([](const AppState &state) { return state.location() == "/premium"; })
                         && activateByKeys(app, texts.premiumCtaStartTrial)
                         && app.waitFor([&](const AppState &state) { return state.shows(texts.premiumCtaManage); });
    if (!onTrial || !app.pressUntil("Escape", atHome, 5)
        || !app.pressUntil("Down", [&](const AppState &state) { return state.focusText().startsWith(title); }))
        return false;
    app.press({"Return"});
    return app.waitFor([](const AppState &state) {
        // Waiting for the focus as well as the page lets the caller press Return on Play at once.
        return (state.location().startsWith(u"/movie/") || state.location().startsWith(u"/series/"))
               && focusIs(state, "detail-action:play");
    });
}

bool openNewPlaylistWithASong(WholeApp &app, const QString &name)
{
    const AppLocalizations &texts = shownTexts(app);
    app.open(QStringLiteral("/track/sg1"));
    if (!activateByKeys(app, texts.detailMoreActions) || !activateByKeys(app, texts.detailAddToPlaylist)
        || !activateByKeys(app, texts.libraryNewPlaylist) || !walkTo(app, Control::named(QStringLiteral("playlist-name-field"))))
        return false;
    app.type(name);
    app.press({"Return"});
    app.open(QStringLiteral("/library/playlists"));
    // The row's label includes the count, so finding it with 1 also proves that the song was
    // added.
    return activateByKeys(app, texts.libraryPlaylistRowSemantic(name, texts.libraryPlaylistItemCount(1)))
           && app.waitFor([&](const AppState &state) {
                  return state.location().startsWith(u"/library/playlist/") && state.shows(name);
              });
}

}
