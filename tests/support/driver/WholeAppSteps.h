#pragma once

#include "ArrowWalk.h"

#include <QJsonObject>
#include <QRect>
#include <QString>
#include <functional>

namespace zel {
struct AppLocalizations;
}

namespace zel::test {

class ScriptedService;
class WholeApp;
struct AppState;

// Steps several whole-app tests take, by keys alone. Each returns false when the app
// did not get there (the app's last state tells where it stood).

// The texts the program shows in the language it was given.
const AppLocalizations &shownTexts(const WholeApp &app);

// On the sign-in form: types the service's account into it and sends it.
bool submitCredentialsByKeys(WholeApp &app);
// Once the app shows the home page of a signed-out user: opens the sign-in form and
// sends the service's account with it.
bool enterCredentialsByKeys(WholeApp &app);
// The same, then waits for the account page to list the profiles.
bool signInByKeys(WholeApp &app, const ScriptedService &service);
// The same, then back to the home page with Escape.
bool signInAndReturnHome(WholeApp &app, const ScriptedService &service);

// Opens Explore, types the query into its search field and submits it.
bool searchInExplore(WholeApp &app, const QString &query);

// Where the one shown control sought (WholeApp::find) lies on screen; empty when none
// or several show.
QRect shownRect(WholeApp &app, const QJsonObject &sought);

// Whether the focused control is the one of this object name.
bool focusIs(const AppState &state, const QString &name);

// A condition for WholeApp::waitFor: the app shows the page of the route so named
// ("login"), whatever its location's parameters.
std::function<bool(const AppState &)> onRoute(const QString &route);

// Whether a shown text names the title, alone or within more (a row reading
// "Neon Tide — S1E1").
bool namesTitle(const AppState &state, const QString &title);

// Whether the player plays the item (as its current one) and has gone past the position.
bool playsPast(const AppState &state, const QString &itemId, qint64 positionMs);

// Walks by arrows to the control showing the text and presses Return on it.
bool activateByKeys(WholeApp &app, const QString &text);

// In sample mode at Home, signed out: signs in with the sample account and waits for
// the sidebar to name it.
bool signInToSampleByKeys(WholeApp &app);

// In sample mode at Home, signed out: signs in with the sample account, starts the
// sample trial on Premium (films are for members), and opens the page of the Home film
// whose card starts with the title, its Play button focused.
bool openSampleFilmAsMember(WholeApp &app, const QString &title);
// The same for the Home film or series whose card starts with the title.
bool openSampleTitleAsMember(WholeApp &app, const QString &title);

// In sample mode: makes a playlist of that name holding the first sample song, by keys
// from the song's page, and opens the playlist's page.
bool openNewPlaylistWithASong(WholeApp &app, const QString &name);

}
