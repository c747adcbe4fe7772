#pragma once

#include "base/ChangeNotifier.h"

#include <QString>

namespace zel {

// The states of the one playback session of the process. The controller owns it and is
// the only writer; its transitions live together in PlaybackControllerSession.cpp.
//
//   nothingLoaded ─play─▶ opening ─started─▶ active (playing or paused)
//   active ─stream stopped, service gone─▶ heldOffline ─service back─▶ opening
//   any ─close (mini player's Close, the desktop's Stop)─▶ closed
//        stopped; the hold, the held error and the saved queue dropped: nothing
//        resumes by itself, whatever the network does
//   any ─viewer change, sign-out─▶ nothingLoaded
//        taken as the change is announced, while the profile and the tokens are still
//        the leaving viewer's: its last progress and history go under its profile, its
//        saved queue stays under its own scope, the start in flight lands nowhere, the
//        arriving viewer's saved queue is restored paused
//   active ─sign-in, the profile taken on may watch the item─▶ active
//        the session goes on as the signed-in viewer's (a sign-in that may not: as a
//        viewer change)
//   closed ─play─▶ opening
//
// A session belongs to the viewer whose profile was active when it opened (viewer()).
// Every end (close, viewer change) starts a new term(): work begun under an older term
// (a start still loading) finds the term changed and leaves nothing behind.
enum class PlaybackSessionState { nothingLoaded, opening, active, heldOffline, closed };

class PlaybackSession {
public:
    PlaybackSessionState state() const { return m_state; }
    // True from the first successful start of an item until the session ends.
    const ValueNotifier<bool> &open() const { return m_open; }
    // Whether the viewer acted on the session (an item played or a restored one was
    // sought): its leaving item then counts for the watch history.
    bool engaged() const { return m_engaged; }
    // The profile the session plays for; empty before the first start.
    const QString &viewer() const { return m_viewer; }
    quint64 term() const { return m_term; }

    // A start was asked.
    void opening();
    // An item started: the session opens for the viewer given (unless already open).
    void started(const QString &viewer);
    // The open session goes on for another viewer (a guest who signed in).
    void adopted(const QString &viewer);
    // A restored item was acted on without playing (a seek).
    void engage() { m_engaged = true; }
    void heldOffline();
    // The held stream plays again, or something else replaced it.
    void released();
    void closed();
    // Another viewer takes over: a new term with nothing loaded.
    void viewerLeft();

private:
    void end(PlaybackSessionState next);

    PlaybackSessionState m_state = PlaybackSessionState::nothingLoaded;
    ValueNotifier<bool> m_open{false};
    bool m_engaged = false;
    QString m_viewer;
    quint64 m_term = 0;
};

}
