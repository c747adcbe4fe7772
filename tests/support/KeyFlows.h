#pragma once

#include <QString>

namespace zel::test {

class ScriptedService;
class WholeApp;
struct AppState;
struct CatalogueTitle;

// Ways through the running application by keys alone, as a user takes them. Each
// returns false where the application did not follow (the last state read is in
// WholeApp::lastState()).

// From home, focuses the title's card on the rail, opens its page and waits for the
// page's Play button to hold the focus.
bool openTitleFromHome(WholeApp &app, const CatalogueTitle &title);
// From home, opens the sign-in page and signs in as the service's account; true once the
// account's profiles have been asked for and its name is shown.
bool signInByKeys(WholeApp &app, const ScriptedService &service);

// Whether the focused control is the one of this object name.
bool focusIs(const AppState &state, const QString &name);

}
