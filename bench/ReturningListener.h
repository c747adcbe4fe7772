#pragma once

// A returning listener of the scripted loopback service, for the benches that run the
// whole program as its own process: onboarding done, English, signed in, and a song
// played before the last stop, so every start restores that song as the queue's current
// item. Needs a display and a session bus with a keyring, as the whole-app tests do.
#include "ScriptedService.h"
#include "WholeApp.h"

namespace zel::bench {

class ReturningListener {
public:
    // The service's search finds a song of the album (not the restored one) by this text.
    static inline const QString searchQuery = QStringLiteral("tide");

    ReturningListener();

    // Signs in and plays the song once, then stops the program; false (with the reason
    // on stderr) when the program did not follow.
    bool prepare();
    // Starts the program and waits until Home shows the feed with the song restored.
    bool startAtHome();

    test::WholeApp &app() { return m_app; }
    test::ScriptedService &service() { return m_service; }

    // Writes what the program showed last and the requests it made to stderr; answers false.
    bool fail(const char *step);

private:
    test::ScriptedService m_service;
    test::WholeApp m_app{m_service};
};

// The resident memory of a process in MB (0 when it is gone).
double residentMegabytes(qint64 pid);
// Whether the process has libmpv loaded.
bool hasLibmpvLoaded(qint64 pid);

}
