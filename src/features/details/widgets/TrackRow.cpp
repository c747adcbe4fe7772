/*
 * Builds numbered track rows and the glass panel that groups them. The TrackRow constructor does
 * all the work: it lays out number, texts, duration and buttons from left to right in layout
 * order, adding the optional parts only when the track or the options supply them. Each row tags
 * itself with its track id, and trackRowGroup then adopts finished rows and attaches the focus
 * section around them. The rows keep no reference to the track, only texts and callbacks taken
 * from it and the options.
 */
#include "TrackRow.h"

#include "core/focus/FocusTree.h"
#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/models/MediaItem.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/buttons/Badges.h"
#include "core/widgets/LongPress.h"
#include "core/widgets/media/DownloadBulbNotification.h"
#include "features/details/data/DetailFormatters.h"
#include "features/details/widgets/UnavailableActionButton.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zel {
namespace {

// An empty callback gives a disabled button instead of an enabled one that does nothing when
// pressed.
AppIconButton *smallPlainButton(GlassGlyph glyph, const QString &tooltip, std::function<void()> onPressed,
                                QWidget *parent)
{
    auto *button = new AppIconButton(glyph, tooltip, parent);
    button->setStyle(AppIconButtonStyle::plain);
    button->setSize(AppButtonSize::small);
    if (onPressed)
        button->setOnPressed(std::move(onPressed));
    else
        button->setEnabled(false);
    return button;
}

}

TrackRow::TrackRow(const MediaItem &track, Options options, QWidget *parent) : MediaFocusable(parent)
{
    const AppLocalizations &l10n = appLocalizations();
    setObjectName(QStringLiteral("track-row:") + track.id());
    FocusTree::markRow(this);
    setRadius(TrackRowTokens::radius);
    // The index counts from 0 and the shown number from 1, so index 0 reads "1", in the digits of
    // the language. The same text goes into the label for screen readers.
    const QString number = localizeDigits(QString::number(options.index + 1), l10n);
    setSemanticLabel(l10n.detailTrackSemantic(number, track.title()));
    if (options.onTap)
        setOnActivate(options.onTap);

    auto *content = new QWidget(this);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(TrackRowTokens::paddingHorizontal, TrackRowTokens::paddingVertical,
                            TrackRowTokens::paddingHorizontal, TrackRowTokens::paddingVertical);
    row->setSpacing(TrackRowTokens::gap);
    auto *numberLabel = new GlassLabel(number, TrackRowTokens::titleSize, QFont::DemiBold, content);
    numberLabel->setAlpha(TrackRowTokens::numberAlpha);
    numberLabel->setAlignment(Qt::AlignCenter);
    numberLabel->setFixedWidth(TrackRowTokens::numberWidth);
    row->addWidget(numberLabel);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(TrackRowTokens::badgeGap);
    // The stretch gives the title the spare width, which leaves the explicit badge its own size at
    // the end of the line.
    titleLine->addWidget(new GlassLabel(track.title(), TrackRowTokens::titleSize, QFont::DemiBold, content), 1);
    if (track.isExplicit())
        titleLine->addWidget(new ExplicitBadge(content));
    texts->addLayout(titleLine);
    if (options.showSubtitle) {
        auto *subtitle = new GlassLabel(track.subtitle(), TrackRowTokens::subtitleSize, QFont::Normal, content);
        subtitle->setAlpha(TrackRowTokens::faintAlpha);
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);

    // A track without a source counts as having zero length, and zero shows no time at all rather
    // than 0:00.
    const std::chrono::microseconds duration = track.source() ? track.source()->duration() : std::chrono::microseconds{0};
    if (duration.count() > 0) {
        auto *time = new GlassLabel(formatTrackDuration(duration, l10n), TrackRowTokens::subtitleSize, QFont::Normal,
                                    content);
        time->setAlpha(TrackRowTokens::faintAlpha);
        row->addWidget(time);
    }
    if (options.onAddToPlaylist) {
        auto *add = smallPlainButton(GlassGlyph::add, l10n.detailAddTrackToPlaylist(track.title()),
                                     options.onAddToPlaylist, content);
        add->setObjectName(QStringLiteral("track-row-add:") + track.id());
        row->addWidget(add);
    }
    // Either option brings up the button. If downloads are available, onDownload must be set for
    // this block to run, so the working button below has an action to call.
    if (options.downloadsUnavailable || options.onDownload) {
        const QString label = l10n.detailDownloadItem(track.title());
        AppIconButton *download = unavailableDownloadButton(options.downloadsUnavailable, label, content);
        if (download) {
            download->setStyle(AppIconButtonStyle::plain);
            download->setSize(AppButtonSize::small);
        } else {
            download = smallPlainButton(GlassGlyph::download, label, options.onDownload, content);
            LongPress::attach(download, options.onDownloadLongPress);
            DownloadBulbNotification::markOrigin(download);
        }
        // Set for both kinds of button, so the control is found under the same name whether or not
        // it can download.
        download->setObjectName(QStringLiteral("track-row-download:") + track.id());
        row->addWidget(download);
    }
    setChild(content);
    SectionFocusItem::tag(this, track.id());
}

// Returns the padding widget around the panel, not the panel itself: the object name and the focus
// section sit on the inner group. Ownership runs from the returned widget to the group to the
// rows, so the caller only has to place the outer one.
QWidget *trackRowGroup(const QString &sectionId, const QList<QWidget *> &rows)
{
    auto *group = new GlassSurface(GlassShape::superellipse(TrackRowTokens::radius));
    group->setObjectName(sectionId);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    for (QWidget *row : rows) {
        row->setParent(group);
        column->addWidget(row);
    }
    SectionFocusScope::attach(group, sectionId);
    auto *padded = new QWidget;
    auto *outer = new QVBoxLayout(padded);
    outer->setContentsMargins(TrackRowTokens::paddingHorizontal, 0, TrackRowTokens::paddingHorizontal, 0);
    group->setParent(padded);
    outer->addWidget(group);
    return padded;
}

}
