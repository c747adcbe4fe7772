#pragma once

#include <QString>
#include <functional>

namespace zel::test {

class ScriptedService;
class WholeApp;
struct AppState;

// Steps several whole-app tests take, by keys alone. Each returns false when the app
// did not get there (the app's last state tells where it stood).

// Once the app shows the home page of a signed-out user: signs in with the service's
// account and waits for the account page to list the profiles.
bool signInByKeys(WholeApp &app, const ScriptedService &service);
// The same, then back to the home page with Escape.
bool signInAndReturnHome(WholeApp &app, const ScriptedService &service);

// Opens Explore, types the query into its search field and submits it.
bool searchInExplore(WholeApp &app, const QString &query);

// Whether the focused control is the one of this object name.
bool focusIs(const AppState &state, const QString &name);

// Whether the player plays the item (as its current one) and has gone past the position.
bool playsPast(const AppState &state, const QString &itemId, qint64 positionMs);

// Moves the focus with Tab until the focused control is the one wanted, then presses
// Return on that control (sought again if the focus moved before the key arrived).
bool activateWhere(WholeApp &app, const std::function<bool(const AppState &)> &focused);
// The same for the control showing the text.
bool activateByKeys(WholeApp &app, const QString &text);

}
