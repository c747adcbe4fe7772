#pragma once

#include "base/ChangeNotifier.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace zel {

// What the shell shows from services that live in their own modules. Each source
// holds until its owner plugs in the real one at start-up: no active downloads, no
// playback session, no account area, signing out does nothing.
struct AppShellSources {
    // Downloads that are resolving, queued or downloading.
    ValueNotifier<int> activeDownloads{0};
    // Whether a playback session is active (the mini player shows, pages keep clear).
    ValueNotifier<bool> playbackActive{false};
    // The mini player for the slot, floating over the page on wide windows.
    std::function<QWidget *(bool floating)> miniPlayer;
    // Its full height (docked) and its pill height (floating).
    int miniPlayerHeight = 0;
    int miniPlayerPillHeight = 0;
    // The full player, built once and stacked over the whole shell while expanded.
    std::function<QWidget *()> playerOverlay;
    ValueNotifier<bool> playerExpanded{false};
    // The location parameters of what the expanded player shows ("player", "kind"),
    // written into the location while it is open; empty when nothing is loaded.
    std::function<QList<std::pair<QString, QString>>()> playerLocation;
    // The sidebar's account area, given whether labels show.
    std::function<QWidget *(bool showLabels)> accountArea;
    // The auth controller's sign-out.
    std::function<QCoro::Task<void>()> signOut;
    // Whether the account holds premium now, a trial included (nothing to offer then).
    std::function<bool()> hasPremium;
    // Set when the service ended the session without the user signing out, until the
    // shell has told the user; it may be set before the shell is built.
    ValueNotifier<bool> sessionEndUntold{false};
    // Set when a change of the settings could not be saved, until the shell has told the
    // user over the page where it was made (the next save tries again).
    ValueNotifier<bool> saveFailureUntold{false};
    // Opens the player on the deep link's item at the start second; answers false when
    // the id has no playable item.
    std::function<QCoro::Task<bool>(QString id, QString kind, std::optional<int> startSeconds)> openPlayerDeepLink;
    // Whether the player overlay is open on that id already.
    std::function<bool(const QString &id)> playerShows;
};

// The process's sources. Tests change their values or install their own.
AppShellSources &appShellSources();
void setAppShellSources(AppShellSources *sources);

}
