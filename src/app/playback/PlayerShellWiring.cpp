#include "PlayerShellWiring.h"

#include "app/shell/AppShellSources.h"
#include "core/playback/PlaybackController.h"
#include "core/playback/PlayerLocation.h"
#include "core/playback/PlayerOverlayController.h"
#include "core/utils/UncaughtErrors.h"
#include "features/player/widgets/bodies/GlassMiniPlayer.h"
#include "features/player/widgets/bodies/PlayerOverlay.h"
#include "ProfileGatedPlayback.h"

#include <QApplication>
#include <QUrlQuery>

namespace zel {
namespace {

// What the player shows: the pending item while one is pending, else the current one.
MediaItem shownPlayerItem()
{
    const PlaybackController &playback = demoPlayback();
    return playback.pendingItem().value_or(playback.queue().current());
}

GlassMiniPlayerInputs miniPlayerInputsNow(bool floating)
{
    PlaybackController &playback = demoPlayback();
    const std::optional<MediaItem> pending = playback.pendingItem();
    GlassMiniPlayerInputs inputs{shownPlayerItem()};
    inputs.playing = std::holds_alternative<PlaybackPlaying>(playback.phase());
    inputs.buffering = pending.has_value();
    // Pointer users of wide windows see the close button; the dock shows it on focus.
    inputs.closeAlwaysVisible = floating;
    // The shell places the floating pill with its own inset and the pill's height: a
    // padding of its own would push the pill out of that rectangle.
    if (floating)
        inputs.padding = QMargins();
    inputs.onPlayPause = [] { demoPlayback().toggle(); };
    inputs.onOpen = [] { startReportingFailure(demoPlayerOverlay().open(), QStringLiteral("open player")); };
    inputs.onClose = [] { demoPlayback().closeSession(); };
    return inputs;
}

// A player deep link: its item (seen this run, built in, or from the detail service)
// plays through the same gates as a tap, from the link's second.
QCoro::Task<bool> openDeepLinkedItem(QString id, QString kind, std::optional<int> startSeconds)
{
    auto resolving = playerDeepLinkResolver().resolve(id, kind);
    const std::optional<MediaItem> item = co_await std::move(resolving);
    if (!item)
        co_return false;
    ProfileGatedPlayOptions options;
    if (startSeconds && *startSeconds > 0)
        options.startAt = std::chrono::seconds(*startSeconds);
    // The gate speaks through the window the link arrived in.
    QWidget *window = QApplication::activeWindow();
    if (!window && !QApplication::topLevelWidgets().isEmpty())
        window = QApplication::topLevelWidgets().first();
    auto playing = playGatedForProfile(QPointer<QWidget>(window), {*item}, options);
    co_await std::move(playing);
    co_return true;
}

}

void plugPlayerIntoShell(AppShellSources &sources)
{
    PlaybackController &playback = demoPlayback();
    PlayerOverlayController &overlay = demoPlayerOverlay();
    sources.miniPlayerHeight = GlassMiniPlayer::heightOf(nullptr);
    sources.miniPlayerPillHeight = GlassMiniPlayer::pillHeightOf(nullptr);
    sources.miniPlayer = [](bool floating) {
        auto *mini = new GlassMiniPlayer(miniPlayerInputsNow(floating));
        QObject::connect(&demoPlayback(), &ChangeNotifier::changed, mini,
                         [mini, floating] { mini->setInputs(miniPlayerInputsNow(floating)); });
        return mini;
    };
    const auto refreshActive = [&sources, &playback] {
        sources.playbackActive.setValue(playback.sessionOpen().value() || playback.pendingItem().has_value());
    };
    QObject::connect(&playback, &ChangeNotifier::changed, &playback, refreshActive);
    QObject::connect(&playback.sessionOpen(), &ChangeNotifier::changed, &playback, refreshActive);
    refreshActive();

    sources.playerOverlay = [] { return new PlayerOverlay; };
    QObject::connect(&overlay, &ChangeNotifier::changed, &overlay,
                     [&sources, &overlay] { sources.playerExpanded.setValue(overlay.expanded()); });
    sources.playerExpanded.setValue(overlay.expanded());
    // The location names what the player shows, also while its play request is pending:
    // reading that location back must not start the same item again.
    sources.playerShows = [](const QString &id) { return demoPlayerOverlay().expanded() && shownPlayerItem().id() == id; };
    sources.playerLocation = [] {
        const MediaItem item = shownPlayerItem();
        if (item.id().isEmpty())
            return QList<std::pair<QString, QString>>{};
        return QUrlQuery(playerLocation(QUrl(), item)).queryItems();
    };
    sources.openPlayerDeepLink = openDeepLinkedItem;
}

}
