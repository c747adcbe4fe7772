#pragma once

#include <QString>

namespace zel::test {

class ScriptedService;
class WholeApp;

// Steps several whole-app tests take, by keys alone. Each returns false when the app
// did not get there (the app's last state tells where it stood).

// From the home page of a signed-out user: signs in with the service's account and
// waits for the account page to list the profiles.
bool signInByKeys(WholeApp &app, ScriptedService &service);

// Opens Explore, types the query into its search field and submits it.
bool searchInExplore(WholeApp &app, const QString &query);

// Moves the focus with Tab until the focused control shows the text, then presses Return.
bool activateByKeys(WholeApp &app, const QString &text);

}
