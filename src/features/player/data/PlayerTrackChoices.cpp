/*
 * Keeps the quality and subtitle picks for the item on screen and turns them into requests to the
 * player. ensure() has to run first for an item, because the built-in subtitle lookups go by the
 * id it stores. Quality and manifest tracks go through the controller, while the built-in file's
 * text is read here and handed straight to the engine. The two action builders show this state in
 * the bar's menus and lead the user's answers back into the select methods.
 */
#include "PlayerTrackChoices.h"

#include "core/data/DemoCatalog.h"
#include "core/playback/engine/PlaybackEngine.h"
#include "core/playback/PlaybackController.h"
#include "core/settings/SettingsService.h"
#include "core/utils/UncaughtErrors.h"
#include "features/player/widgets/chrome/PlayerBarActions.h"

#include <QFile>
#include <QPointer>

namespace zel {

QString bundledSubtitlesPathFor(const QString &itemId)
{
    if (itemId == QLatin1String("mv1"))
        return QStringLiteral(":/assets/subs/midnight-circuit.vtt");
    // The sample episodes that carry a subtitle file.
    for (const SeriesDetail &series : demoSeriesDetails()) {
        for (const Season &season : series.seasons()) {
            for (const Episode &episode : season.episodes()) {
                // An episode that matches but has no subtitle file does not end the search; with
                // no other match the result is the empty path.
                if (episode.id() == itemId && episode.subtitleAsset())
                    return QStringLiteral(":/") + *episode.subtitleAsset();
            }
        }
    }
    return {};
}

QString bundledSubtitlesPathFor(const QString &itemId, const QString &languageCode)
{
    const QString path = bundledSubtitlesPathFor(itemId);
    // The lines below cut four characters, the length of ".vtt", so "midnight-circuit.vtt" with
    // the code "de" becomes "midnight-circuit.de.vtt".
    if (path.isEmpty() || languageCode == QLatin1String("en"))
        return path;
    // Beside a file, its translation: "<name>.<language>.vtt".
    const QString translated = path.chopped(4) + u'.' + languageCode + QStringLiteral(".vtt");
    return QFile::exists(translated) ? translated : path;
}

PlayerTrackChoices::PlayerTrackChoices(PlaybackController &playback, QObject *parent)
    : ChangeNotifier(parent), m_playback(playback)
{
}

void PlayerTrackChoices::ensure(const MediaItem &item)
{
    // This comes before the early return, so the quality state sees the current manifest and
    // setting even when the item is the same.
    m_quality.ensure(item, m_playback.currentManifest(), m_playback.streamingQuality());
    if (item.id() == m_itemId)
        return;
    // The engine loads a new item without subtitles; the controller drops the pick.
    m_itemId = item.id();
    m_builtInOn = false;
}

std::optional<ManifestSubtitle> PlayerTrackChoices::selectedSubtitle() const
{
    return m_playback.selectedSubtitle();
}

std::optional<PlaybackVariant> PlayerTrackChoices::shownVariant() const
{
    // A variant the controller reports as playing wins over the pick, so a fresh pick shows once
    // the controller reports it or reports none.
    if (std::optional<PlaybackVariant> playing = m_playback.currentVariant())
        return playing;
    return m_quality.selected();
}

void PlayerTrackChoices::selectQuality(const PlaybackVariant &variant)
{
    m_quality.select(variant);
    emit changed();
    startReportingFailure(m_playback.setQuality(variant), QStringLiteral("quality change"));
}

void PlayerTrackChoices::selectSubtitle(const std::optional<ManifestSubtitle> &track)
{
    // A manifest track and the built-in file are alternatives, so any pick here, "none" included,
    // clears the switch.
    m_builtInOn = false;
    // The controller keeps the pick across quality changes and re-signed manifests.
    startReportingFailure(m_playback.setSubtitle(std::nullopt, track), QStringLiteral("subtitle track"));
    // selectedSubtitle() reads from the controller, so listeners are told after the controller was
    // asked.
    emit changed();
}

void PlayerTrackChoices::toggleBuiltInSubtitles()
{
    // In the interface's language when the file has a translation.
    QFile file(bundledSubtitlesPathFor(m_itemId, appSettings().languageCode()));
    if (file.fileName().isEmpty())
        return;
    m_builtInOn = !m_builtInOn;
    emit changed();
    // Stays without a value when the switch goes off, and the engine is then handed no text.
    std::optional<QString> text;
    if (m_builtInOn && file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    startReportingFailure(m_playback.engine().setSubtitle(text), QStringLiteral("built-in subtitles"));
}

std::optional<PlayerBarAction> PlayerTrackChoices::qualityAction(QWidget *context)
{
    // The menu answers after it closes: these choices may be gone by then.
    return playerQualityAction(context, m_playback.currentManifest(), shownVariant(),
                               [self = QPointer(this)](const PlaybackVariant &variant) {
                                   if (self)
                                       self->selectQuality(variant);
                               });
}

std::optional<PlayerBarAction> PlayerTrackChoices::subtitlesAction(QWidget *context, bool primary, int rank, bool offerBuiltIn)
{
    PlayerSubtitlesActionOptions options{.primary = primary, .rank = rank, .subtitlesEnabled = m_builtInOn};
    if (offerBuiltIn && !bundledSubtitlesPathFor(m_itemId).isEmpty())
        options.onToggleSubtitles = [this] { toggleBuiltInSubtitles(); };
    return playerSubtitlesAction(
        context, m_playback.currentManifest(), selectedSubtitle(),
        [self = QPointer(this)](const std::optional<ManifestSubtitle> &track) {
            if (self)
                self->selectSubtitle(track);
        },
        std::move(options));
}

}
