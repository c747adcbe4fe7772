#pragma once

#include "core/models/MediaItem.h"
#include "core/playback/PendingPlay.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace zel {

class PlaybackController;
class SettingsService;
enum class ExternalPlayerApp;
enum class PlayMethod;
enum class ProfileGateVerdict;

struct ProfileGatedPlayOptions {
    int startIndex = 0; // clamped to the list
    std::optional<std::chrono::microseconds> startAt;
    bool shuffle = false;
    QStringList advisories;
    bool isTrailer = false;
    // Ask built-in or VLC for video whatever the setting says.
    bool forcePlayMethodChoice = false;
    std::optional<PendingPlay> pendingPlay;
    PlaybackController *playback = nullptr; // none: demoPlayback()
};

// Whether a tap opens the player at once, before the gates answered: not for video
// that may go to another player, not for a premium title the session does not clear.
bool opensPlayerOnTap(const MediaItem &item, PlaybackController &controller, const SettingsService &settings,
                      bool forcePlayMethodChoice, bool isTrailer);

// The one entry through which pages start playback: the active profile's maturity
// verdict first (blocked and unverified end with their toasts), then for video the
// player choice (another player gets the start item only), then the play gate.
QCoro::Task<void> playGatedForProfile(QPointer<QWidget> context, QList<MediaItem> items,
                                      ProfileGatedPlayOptions options = {});

// A title whose list is fetched first (an album's tracks, a series' first season): the
// player opens on it at once, then the fetched list plays through playGatedForProfile.
// A failed or empty fetch closes the player with "no playable stream"; a newer tap in
// the meantime wins.
QCoro::Task<void> fetchThenPlayGated(QPointer<QWidget> context, MediaItem item,
                                     std::function<QCoro::Task<QList<MediaItem>>()> fetchList);

// What it asks outside the player; tests replace them, empty functions restore them.
struct ProfileGatedPlaybackSeams {
    std::function<QCoro::Task<ProfileGateVerdict>(MediaItem)> verdict;
    // The built-in player or VLC, from the method sheet; none when dismissed.
    std::function<QCoro::Task<std::optional<PlayMethod>>(QWidget *context)> askPlayMethod;
    std::function<void(QWidget *context, const QString &text)> toast;
};
void setProfileGatedPlaybackSeams(ProfileGatedPlaybackSeams seams);

}
