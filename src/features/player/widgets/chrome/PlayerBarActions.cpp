/*
 * Builds the mute, speed, volume, quality and subtitle actions as plain PlayerBarAction values for
 * the control bar. Icons, labels and selections are read once, when the action is built, so the
 * actions must be built anew when that state changes. The handlers run later: they hold widgets
 * through QPointer, but the controller by reference, so it must outlive them.
 */
#include "PlayerBarActions.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/playback/PlaybackController.h"
#include "l10n/AppLocalizations.h"
#include "features/player/widgets/sheets/PlayerPickerMenus.h"
#include "features/player/widgets/sheets/SliderMenuSheet.h"

#include <QPointer>

namespace zel {

GlassGlyph volumeGlyphFor(double volume)
{
    if (volume <= PlaybackController::silentVolume)
        return GlassGlyph::volumeOff;
    // Exactly 0.5 already counts as high.
    return volume < 0.5 ? GlassGlyph::volumeLow : GlassGlyph::volumeHigh;
}

PlayerBarAction playerMuteAction(PlaybackController &playback)
{
    const AppLocalizations &l10n = appLocalizations();
    // The icon comes from the volume but the label from isMuted(), so both have to be current when
    // this runs.
    PlayerBarAction action{QStringLiteral("mute"), volumeGlyphFor(playback.volume()),
                           playback.isMuted() ? l10n.playerUnmute : l10n.playerMute,
                           [&playback] { playback.toggleMute(); }};
    action.primary = true;
    // Lower ranks stay longer, so in a narrow bar mute gives way before a primary action of rank
    // 0, the default for subtitles.
    action.rank = 3;
    return action;
}

}

namespace zel {

PlayerBarAction playerSpeedAction(PlaybackController &playback, QWidget *context)
{
    // The remaining fields keep their defaults; primary is false, which sends the action to the
    // overflow menu.
    return {QStringLiteral("speed"), GlassGlyph::speed, appLocalizations().playerPlaybackSpeed,
            [&playback, context = QPointer<QWidget>(context)] {
                // The action can outlive its widget; a press after that does nothing.
                if (context)
                    SliderMenuSheet::showSpeed(context, playback.speed(), [&playback](double speed) { playback.setSpeed(speed); });
            }};
}

PlayerBarAction playerVolumeAction(PlaybackController &playback, QWidget *context)
{
    return {QStringLiteral("volume"), volumeGlyphFor(playback.volume()), appLocalizations().playerVolume,
            [&playback, context = QPointer<QWidget>(context)] {
                // The volume is read at the press, so the sheet opens at the current level even if
                // the action's icon was built earlier.
                if (context)
                    SliderMenuSheet::showVolume(context, playback.volume(), [&playback](double volume) { playback.setVolume(volume); });
            }};
}

}

namespace zel {

std::optional<PlayerBarAction> playerQualityAction(QWidget *context, const std::optional<PlaybackManifest> &manifest,
                                                   const std::optional<PlaybackVariant> &current,
                                                   std::function<void(const PlaybackVariant &)> onSelect)
{
    if (!manifest || manifest->distinctVariants().isEmpty())
        return std::nullopt;
    PlayerBarAction action{QStringLiteral("quality"), GlassGlyph::quality, appLocalizations().playerVideoQuality, {}};
    // Without a callback onPressed stays empty, which the bar and its menu show as a disabled
    // entry. The manifest and the current variant are copied into the handler, since the
    // references passed in may be gone by the time it runs.
    if (onSelect)
        action.onPressed = [context = QPointer<QWidget>(context), manifest = *manifest, current, onSelect] {
            if (context)
                showQualityMenu(context, onSelect, manifest, current);
        };
    return action;
}

std::optional<PlayerBarAction> playerSubtitlesAction(QWidget *context, const std::optional<PlaybackManifest> &manifest,
                                                     const std::optional<ManifestSubtitle> &selected,
                                                     std::function<void(const std::optional<ManifestSubtitle> &)> onSelect,
                                                     PlayerSubtitlesActionOptions options)
{
    const AppLocalizations &l10n = appLocalizations();
    PlayerBarAction action;
    // Both kinds of subtitle action share this id, so the bar finds and updates the same button
    // when a manifest with tracks replaces the built-in switch.
    action.id = QStringLiteral("subtitles");
    action.primary = options.primary;
    action.rank = options.rank;
    // Manifest tracks win over the switch: when there are any, onToggleSubtitles is not used.
    if (manifest && !manifest->subtitles().isEmpty()) {
        action.icon = selected ? GlassGlyph::subtitles : GlassGlyph::subtitlesOff;
        action.label = l10n.playerSubtitles;
        action.onPressed = [context = QPointer<QWidget>(context), manifest = *manifest, selected, onSelect] {
            if (context)
                showSubtitleMenu(context, onSelect, manifest, selected);
        };
        return action;
    }
    if (!options.onToggleSubtitles)
        return std::nullopt;
    action.icon = options.subtitlesEnabled ? GlassGlyph::subtitles : GlassGlyph::subtitlesOff;
    action.label = options.subtitlesEnabled ? l10n.playerTurnOffSubtitles : l10n.playerTurnOnSubtitles;
    // Puts a check mark in the overflow menu and a checked state on the bar's button. The track
    // menu above leaves it unset and shows its state by the icon alone.
    action.active = options.subtitlesEnabled;
    action.onPressed = options.onToggleSubtitles;
    return action;
}

}
