/*
 * Shows a bottom sheet about one media item and runs the action the user picks in it.
 * showMediaPreview checks its input and starts runMediaPreview, a coroutine that first works out
 * the play and download actions, because having one or not decides which buttons buildMediaPreview
 * adds. A pressed button only closes the sheet with a PreviewChoice; the coroutine, waiting on the
 * sheet, turns that value back into an action. The download action comes from the factory in
 * g_previewDownloadActions, or from a built-in fallback while that is empty.
 */
#include "MediaPreviewSheet.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/BidiText.h"
#include "core/l10n/DateFormatting.h"
#include "core/l10n/NumberFormatting.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/media/DownloadBulbNotification.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "features/details/actions/DetailDownloads.h"
#include "features/details/controllers/MediaPlayActions.h"
#include "features/details/controllers/MediaPlayLists.h"
#include "features/details/data/AppDetailRepository.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassOverlay.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zel {

namespace {

struct MediaPreviewTokens {
    static constexpr int paddingStart = 16;
    static constexpr int paddingTop = 4;
    static constexpr int paddingEnd = 16;
    static constexpr int paddingBottom = 16;
    static constexpr int artworkSide = 104;
    static constexpr int posterHeight = 156;
    static constexpr qreal artworkRadius = 12;
    static constexpr int artworkGap = 16;
    static constexpr qreal titleSize = 16;
    static constexpr int subtitleGap = 4;
    static constexpr qreal subtitleSize = 14;
    static constexpr qreal mutedAlpha = 0.54;
    static constexpr int metaGap = 6;
    static constexpr qreal smallSize = 12;
    static constexpr int descriptionGap = 8;
    static constexpr int buttonsGap = 20;
    static constexpr int buttonsMaxWidth = 260;
    static constexpr int buttonSpacing = 10;
    static constexpr qreal buttonMinWidth = 160;
};

// Travels through the sheet's result as an int and is cast back in runMediaPreview, so both ends
// must agree on the values. play is 0, which is also what an empty result converts to.
enum class PreviewChoice { play, download, details };

// Shared by all previews and read when one opens, so installing another factory does not change a
// sheet that is already up.
CardDownloadActionFactory g_previewDownloadActions;

// Songs and albums hand the whole list and the index to cardPlayAction, while a movie plays as a
// list of one. Returning nullopt for the remaining kinds is what hides the Play button.
std::optional<std::function<void()>> previewPlayAction(QWidget *context, const QList<MediaItem> &items,
                                                        qsizetype index)
{
    const MediaItem &item = items.at(index);
    switch (item.kind()) {
    case MediaKind::song:
    case MediaKind::album:
        return cardPlayAction(context, items, index);
    case MediaKind::movie:
        // Runs only after the sheet has closed, so it keeps its own copy of the item and a guarded
        // pointer to a widget that may be deleted meanwhile.
        return std::function<void()>([target = QPointer<QWidget>(context), item] { playThroughGatedEntry(target, {item}); });
    case MediaKind::series:
    case MediaKind::podcast:
    case MediaKind::artist:
        break;
    }
    return std::nullopt;
}

// Fetches the album's tracks first, then downloads them as one group under the album's id.
QCoro::Task<void> downloadAlbumFromPreview(QPointer<QWidget> context, MediaItem album)
{
    auto fetching = fetchMediaPlayList(album, detailRepositoryOrSample());
    const QList<MediaItem> tracks = co_await std::move(fetching);
    // The page can be destroyed while the tracks are being fetched; the download flow needs it, so
    // the job ends here.
    if (!context)
        co_return;
    auto downloading = downloadAllTracks(context, album.id(), tracks);
    co_await std::move(downloading);
}

QCoro::Task<void> downloadTitleFromPreview(QPointer<QWidget> context, MediaItem item)
{
    auto downloading = downloadFromDetail(context, item);
    co_await std::move(downloading);
}

// Until the card download action is installed: songs, albums and podcasts download
// through the detail download flow.
std::optional<std::function<void()>> fallbackPreviewDownloadAction(QWidget *context, const MediaItem &item)
{
    // Both actions capture this guarded pointer instead of the raw one, since they are called
    // after the sheet has been open for any length of time.
    const QPointer<QWidget> target(context);
    switch (item.kind()) {
    case MediaKind::album:
        return std::function<void()>([target, item] {
            startReportingFailure(downloadAlbumFromPreview(target, item), QStringLiteral("preview album download"));
        });
    case MediaKind::song:
    case MediaKind::podcast:
        return std::function<void()>([target, item] {
            startReportingFailure(downloadTitleFromPreview(target, item), QStringLiteral("preview download"));
        });
    case MediaKind::movie:
    case MediaKind::series:
    case MediaKind::artist:
        break;
    }
    return std::nullopt;
}

// Only posters are tall: 104 x 156, a 2:3 frame. Other shapes, circles included, get a 104 x 104
// square.
QSize previewArtworkSize(MediaShape shape)
{
    using Tokens = MediaPreviewTokens;
    return {Tokens::artworkSide, shape == MediaShape::poster ? Tokens::posterHeight : Tokens::artworkSide};
}

QString previewMetaLine(const MediaItem &item, const AppLocalizations &l10n)
{
    QStringList parts;
    // Tests that a count is present, not that it is above zero, so a known count of 0 is still
    // shown.
    if (item.views())
        parts << l10n.mediaCardViews(formatCompactCount(*item.views(), l10n));
    // Converts to local time before taking the date, so the day is the user's: 23:30 UTC on the
    // 4th shows as the 5th at UTC+2.
    if (item.releasedAt())
        parts << formatReleaseDate(item.releasedAt()->toLocalTime().date(), l10n);
    return joinIsolated(parts, factSeparator(appLocalizations()));
}

// Text from the service (the title, the description) takes its own direction.
GlassLabel *previewLabel(QVBoxLayout *column, const QString &text, qreal size, qreal alpha, int gapBefore,
                         const char *name, QFont::Weight weight = QFont::Normal, bool fromService = false)
{
    auto *label = new GlassLabel(text, size, weight);
    if (fromService)
        label->setLayoutDirection(directionOfText(text, label->layoutDirection()));
    label->setObjectName(QLatin1String(name));
    label->setLines(GlassLabel::Lines::wrap);
    label->setAlpha(alpha);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    // The columns have no spacing of their own, so each label brings the gap above it. A label
    // that is left out then leaves no empty space behind.
    if (gapBefore > 0)
        column->addSpacing(gapBefore);
    column->addWidget(label);
    return label;
}

// Returns a widget without a parent; the sheet's builder callback hands it on. The two flags must
// match the actions runMediaPreview holds, or a button would close the sheet and do nothing.
QWidget *buildMediaPreview(const MediaItem &item, bool withPlay, bool withDownload)
{
    using Tokens = MediaPreviewTokens;
    const AppLocalizations &l10n = appLocalizations();
    auto *preview = new QWidget;
    preview->setObjectName(QStringLiteral("media-preview"));
    auto *outer = new QVBoxLayout(preview);
    outer->setContentsMargins(Tokens::paddingStart, Tokens::paddingTop, Tokens::paddingEnd, Tokens::paddingBottom);
    outer->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(Tokens::artworkGap);
    auto *artwork = new ArtworkImage;
    artwork->setObjectName(QStringLiteral("media-preview-artwork"));
    // The radius passed below follows this size: a circle takes half the side, 104 / 2 = 52, and
    // other shapes take the fixed 12.
    artwork->setFixedSize(previewArtworkSize(item.shape()));
    artwork->setSource(item.artworkUrl(), item.artSeed(), item.shape(), placeholderGlyphFor(item.kind()),
                       item.shape() == MediaShape::circle ? Tokens::artworkSide / 2.0 : Tokens::artworkRadius);
    header->addWidget(artwork, 0, Qt::AlignTop);
    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    previewLabel(text, item.title(), Tokens::titleSize, 1.0, 0, "media-preview-title", QFont::Bold, true);
    if (!item.subtitle().isEmpty())
        previewLabel(text, localizeSubtitleDigits(item.subtitle(), item.kind(), l10n), Tokens::subtitleSize,
                     Tokens::mutedAlpha, Tokens::subtitleGap, "media-preview-subtitle");
    const QString meta = previewMetaLine(item, l10n);
    if (!meta.isEmpty())
        previewLabel(text, meta, Tokens::smallSize, Tokens::mutedAlpha, Tokens::metaGap, "media-preview-meta");
    // Trimmed first, so a description made only of spaces or line breaks counts as missing and
    // adds neither label nor gap.
    const QString description = item.description().value_or(QString()).trimmed();
    if (!description.isEmpty())
        previewLabel(text, description, Tokens::smallSize, 1.0, Tokens::descriptionGap, "media-preview-description",
                     QFont::Normal, true);
    // Takes up the spare height, keeping the texts at the top when the artwork is taller than they
    // are.
    text->addStretch();
    header->addLayout(text, 1);
    outer->addLayout(header);
    outer->addSpacing(Tokens::buttonsGap);

    auto *buttons = new QWidget;
    buttons->setMaximumWidth(Tokens::buttonsMaxWidth);
    auto *column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Tokens::buttonSpacing);
    // Captures the layout pointer by value and passes the choice into the press handler. A style
    // of nullopt leaves the button without an explicit one, which sets Play apart as the primary
    // button.
    const auto addButton = [column](const QString &label, GlassGlyph glyph, PreviewChoice choice, const char *name,
                                    std::optional<AppButtonStyle> style) {
        auto *button = new AppButton(label);
        button->setObjectName(QLatin1String(name));
        button->setLeadingGlyph(glyph);
        button->setStyle(style);
        button->setMinWidth(Tokens::buttonMinWidth);
        button->setExpand(true);
        // The sheet closes first; the caller runs the action once it has gone.
        button->setOnPressed([button, choice] { GlassOverlayEntry::closeEnclosing(button, int(choice)); });
        if (choice == PreviewChoice::download)
            DownloadBulbNotification::markOrigin(button);
        column->addWidget(button);
    };
    if (withPlay)
        addButton(l10n.mediaPreviewPlay, GlassGlyph::play, PreviewChoice::play, "media-preview-play",
                  AppButtonStyle::primary);
    if (withDownload)
        addButton(l10n.mediaPreviewDownload, GlassGlyph::download, PreviewChoice::download, "media-preview-download",
                  std::nullopt);
    addButton(l10n.mediaPreviewDetails, GlassGlyph::info, PreviewChoice::details, "media-preview-details", std::nullopt);
    outer->addWidget(buttons, 0, Qt::AlignLeading);
    return preview;
}

// Takes the list by value because the coroutine suspends while the sheet is open, and a reference
// to the caller's list could dangle by then. The index must already be in range, as
// showMediaPreview ensures.
QCoro::Task<void> runMediaPreview(QPointer<QWidget> context, QList<MediaItem> items, qsizetype index)
{
    const MediaItem item = items.at(index);
    // Both actions are made before the sheet opens and stay in the coroutine until it closes, so
    // the buttons shown and the actions run come from the same decision.
    const std::optional<std::function<void()>> play = previewPlayAction(context, items, index);
    const std::optional<std::function<void()>> download = g_previewDownloadActions
                                                              ? g_previewDownloadActions(context, item)
                                                              : fallbackPreviewDownloadAction(context, item);
    const bool withPlay = play.has_value();
    const bool withDownload = download.has_value();
    // The builder captures copies, so it does not depend on the coroutine's locals.
    auto sheet = AppBottomSheet::show(context, [item, withPlay, withDownload] {
        return buildMediaPreview(item, withPlay, withDownload);
    });
    const QVariant chosen = co_await std::move(sheet);
    // An invalid result means the sheet closed without a choice. Without this test toInt() would
    // give 0, which is PreviewChoice::play, and dismissing the sheet would start playback.
    if (!chosen.isValid() || !context)
        co_return;
    switch (PreviewChoice(chosen.toInt())) {
    case PreviewChoice::play:
        if (play)
            (*play)();
        break;
    case PreviewChoice::download:
        if (download)
            (*download)();
        break;
    case PreviewChoice::details:
        openMediaItem(context, item);
        break;
    }
}

}

void setCardDownloadActions(CardDownloadActionFactory factory) { g_previewDownloadActions = std::move(factory); }

// A null context or an index outside the list does nothing. Otherwise the coroutine runs on its
// own after this returns, and a failure in it is reported under the name given here.
void showMediaPreview(QWidget *context, const QList<MediaItem> &items, qsizetype index)
{
    if (!context || index < 0 || index >= items.size())
        return;
    startReportingFailure(runMediaPreview(context, items, index), QStringLiteral("media preview"));
}

}
