/*
 * Opens the player's quality and subtitle choices through one generic option picker. Each function
 * turns the manifest into a list of options, passes the current one and a labelling function
 * along, and hands the picker's task to startReportingFailure without waiting for a choice.
 */
#include "PlayerPickerMenus.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/ContentLabels.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/sheets/OptionSheets.h"
#include "l10n/AppLocalizations.h"

namespace zel {

void showQualityMenu(QWidget *context, std::function<void(const PlaybackVariant &)> onSelect,
                     const PlaybackManifest &manifest, const std::optional<PlaybackVariant> &current)
{
    // A variant that is not on the menu (none playing yet) leaves every entry unchecked.
    const QList<PlaybackVariant> options = manifest.distinctVariants();
    QCoro::Task<std::optional<PlaybackVariant>> menu = SettingsOptionPickerSheet::show<PlaybackVariant>(
        context, appLocalizations().playerQualityTitle, options, current.value_or(PlaybackVariant{}),
        [](const PlaybackVariant &variant) { return qualityLabel(variant.quality); }, std::move(onSelect));
    startReportingFailure(std::move(menu), QStringLiteral("quality menu"));
}

void showSubtitleMenu(QWidget *context, std::function<void(const std::optional<ManifestSubtitle> &)> onSelect,
                      const PlaybackManifest &manifest, const std::optional<ManifestSubtitle> &selected)
{
    using Track = std::optional<ManifestSubtitle>;
    // The empty optional is the Off entry, so turning subtitles off reaches onSelect as
    // std::nullopt like any other choice.
    QList<Track> options{std::nullopt};
    for (const ManifestSubtitle &track : manifest.subtitles())
        options.append(track);
    // Track is itself optional, which makes the result a nested one: an outer value holding an
    // empty Track stands for Off.
    QCoro::Task<std::optional<Track>> menu = SettingsOptionPickerSheet::show<Track>(
        context, appLocalizations().playerSubtitles, options, selected,
        [](const Track &track) { return track ? track->language : QString(appLocalizations().playerOff); },
        std::move(onSelect));
    startReportingFailure(std::move(menu), QStringLiteral("subtitle menu"));
}

}
