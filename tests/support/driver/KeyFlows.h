#pragma once

#include "WholeAppSteps.h"

#include <QString>

namespace zel::test {

class ScriptedService;
class WholeApp;
struct AppState;
struct CatalogueTitle;

// Ways through the running application by keys alone, as a user takes them. Each
// returns false where the application did not follow (the last state read is in
// WholeApp::lastState()).

// Starts the program as a returning user reading the language, signs in with the
// service's account and comes back home.
bool startSignedInAtHome(WholeApp &app, const ScriptedService &service, const QString &language = QStringLiteral("en"));

// Starts the program on its sample catalogue as a returning user reading the language,
// and waits for home.
bool startSampleAtHome(WholeApp &app, const QString &language = QStringLiteral("en"));

// From home, focuses the title's card on the rail, opens its page and waits for the
// page's Play button to hold the focus.
bool openTitleFromHome(WholeApp &app, const CatalogueTitle &title);

// Starts the program as a returning user reading the language, without signing in, and
// opens the title's page from home.
bool startAtTitlePage(WholeApp &app, const CatalogueTitle &title, const QString &language = QStringLiteral("en"));

// From anywhere: the account page, its profile switcher, the profile's tile by its name.
// The switch may still ask for the exit PIN.
bool chooseProfileByKeys(WholeApp &app, const QString &name);

// Activates the control showing the label (a section of the sidebar: "Home", "Library")
// and waits for a location under the path.
bool goToSection(WholeApp &app, const QString &label, const QString &path);

// Searches Explore for the query, opens the result showing the title, and comes back to
// the results with Escape.
bool openSearchResultAndReturn(WholeApp &app, const QString &query, const QString &title);

// On the title's page, moves the focus to its download button, presses it and waits
// until the app says the title is downloading or its file appears.
bool downloadFromTitlePage(WholeApp &app, const CatalogueTitle &title);

// Waits until one finished file of the download matching the wildcard ("*.ogg") is in
// the user's Downloads folder and no partial file is left.
bool waitForDownloadedFile(WholeApp &app, const QString &nameFilter);

// Moves the focus to the shell's downloads button, which floats over the page and is
// reached by arrows (not by Tab).
bool focusDownloadsButtonByKeys(WholeApp &app);
// The same, then presses it and waits for the downloads page.
bool openDownloadsByKeys(WholeApp &app);

// In the full player of a film, brings its controls up with a key and moves the focus
// with the arrow keys to the play/pause button.
bool focusPlayPauseInFilm(WholeApp &app);

// Presses Return on the focused play/pause button until the film plays (or stands
// paused): when the controls have hidden meanwhile, the first press only brings them
// back, with the focus on the button.
bool playOrPauseByKeys(WholeApp &app, bool play);

}
