#pragma once

#include "base/ChangeNotifier.h"
#include "core/playback/QualitySelectionState.h"
#include "features/player/widgets/chrome/PlayerBarAction.h"

#include <optional>

namespace zel {

class MediaItem;
class PlaybackController;

// The quality and subtitle choices the full player keeps for the current item: the
// variant picked in the quality menu, the manifest subtitle track, and the switch of a
// film's built-in subtitle file. A new item starts again from the streaming setting's
// quality with subtitles off.
class PlayerTrackChoices : public ChangeNotifier {
    Q_OBJECT
public:
    explicit PlayerTrackChoices(PlaybackController &playback, QObject *parent = nullptr);

    // Every rebuild, with the current item.
    void ensure(const MediaItem &item);

    // The variant playing, else the one chosen here.
    std::optional<PlaybackVariant> shownVariant() const;
    std::optional<ManifestSubtitle> selectedSubtitle() const;
    bool builtInSubtitlesOn() const { return m_builtInOn; }

    void selectQuality(const PlaybackVariant &variant);
    void selectSubtitle(const std::optional<ManifestSubtitle> &track);
    // Nothing for an item without a built-in subtitle file.
    void toggleBuiltInSubtitles();

    // The bar's actions over these choices; the built-in switch only where offered.
    std::optional<PlayerBarAction> qualityAction(QWidget *context);
    std::optional<PlayerBarAction> subtitlesAction(QWidget *context, bool primary, int rank, bool offerBuiltIn);

private:
    PlaybackController &m_playback;
    QualitySelectionState m_quality;
    QString m_itemId;
    bool m_builtInOn = false;
};

// The resource path of an item's built-in subtitle file (a sample film's, or a sample
// episode's), empty for items without.
QString bundledSubtitlesPathFor(const QString &itemId);
// The same file in the language with this code where it has a translation, else the
// file itself.
QString bundledSubtitlesPathFor(const QString &itemId, const QString &languageCode);

}
