#include "PlayerBarActions.h"

#include "SliderMenuSheet.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/playback/PlaybackController.h"
#include "l10n/AppLocalizations.h"

#include <QPointer>

namespace zel {

GlassGlyph volumeGlyphFor(double volume)
{
    if (volume <= PlaybackController::silentVolume)
        return GlassGlyph::volumeOff;
    return volume < 0.5 ? GlassGlyph::volumeLow : GlassGlyph::volumeHigh;
}

PlayerBarAction playerMuteAction(PlaybackController &playback)
{
    const AppLocalizations &l10n = appLocalizations();
    PlayerBarAction action{QStringLiteral("mute"), volumeGlyphFor(playback.volume()),
                           playback.isMuted() ? l10n.playerUnmute : l10n.playerMute,
                           [&playback] { playback.toggleMute(); }};
    action.primary = true;
    action.rank = 3;
    return action;
}

}

namespace zel {

PlayerBarAction playerSpeedAction(PlaybackController &playback, QWidget *context)
{
    return {QStringLiteral("speed"), GlassGlyph::speed, appLocalizations().playerPlaybackSpeed,
            [&playback, context = QPointer<QWidget>(context)] {
                if (context)
                    SliderMenuSheet::showSpeed(context, playback.speed(), [&playback](double speed) { playback.setSpeed(speed); });
            }};
}

PlayerBarAction playerVolumeAction(PlaybackController &playback, QWidget *context)
{
    return {QStringLiteral("volume"), volumeGlyphFor(playback.volume()), appLocalizations().playerVolume,
            [&playback, context = QPointer<QWidget>(context)] {
                if (context)
                    SliderMenuSheet::showVolume(context, playback.volume(), [&playback](double volume) { playback.setVolume(volume); });
            }};
}

}
