/*
 * Puts together a card that resumes a title: artwork with a progress bar and play glyph, then
 * title and subtitle in a column. The constructor reads everything from the history entry and
 * hands the finished column to MediaFocusable, along with the tap callback and a spoken label. The
 * artwork paints in layers, each subclass drawing over what its base class drew.
 */
#include "RecentCardWithHistory.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/models/HistoryEntry.h"
#include "core/widgets/media/ResumeArtwork.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassPainter.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zel {

namespace {

using CardTokens = RecentCardTokens;

// The resume artwork with the play glyph in its middle.
class PlayableResumeArtwork final : public ResumeArtwork {
public:
    PlayableResumeArtwork(double progress, QWidget *parent) : ResumeArtwork(progress, parent) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints first, so the glyph lies on top of the artwork and the progress
        // bar.
        ResumeArtwork::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        const QRectF glyph(centre.x() - CardTokens::playGlyph / 2, centre.y() - CardTokens::playGlyph / 2,
                           CardTokens::playGlyph, CardTokens::playGlyph);
        GlassGlyphs::paint(painter, GlassGlyph::play, glyph, Qt::white);
    }
};

}

// Sends the subtitle through the same digit localisation as the visible label, so the spoken and
// the shown text agree.
QString RecentCardWithHistory::semanticLabelFor(const HistoryEntry &entry)
{
    const AppLocalizations &l10n = appLocalizations();
    const MediaItem &item = entry.item();
    return QString(l10n.homeResumePrefix) + item.title() + QString(l10n.homeResumeSeparator)
           + localizeSubtitleDigits(item.subtitle(), item.kind(), l10n);
}

RecentCardWithHistory::RecentCardWithHistory(const HistoryEntry &entry, qreal width, std::function<void()> onTap,
                                             QWidget *parent)
    : MediaFocusable(parent)
{
    const MediaItem &item = entry.item();
    setObjectName(QStringLiteral("recent-card:") + item.id());
    setRadius(CardTokens::radius);
    setSemanticLabel(semanticLabelFor(entry));
    setOnActivate(std::move(onTap));
    // Has no parent until setChild() below; the artwork and labels are its children and go with
    // it.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *artwork = new PlayableResumeArtwork(entry.progress(), content);
    artwork->setSource(item.artworkUrl(), item.artSeed(), MediaShape::poster, GlassGlyph::play, CardTokens::radius);
    // The height follows from the 16:9 aspect: a width of 320 gives 180. Both sides are rounded to
    // whole pixels.
    artwork->setFixedSize(qRound(width), qRound(width / CardTokens::aspect));
    column->addWidget(artwork);
    column->addSpacing(CardTokens::titleGap);
    column->addWidget(new GlassLabel(item.title(), CardTokens::titleSize, QFont::DemiBold, content));
    column->addSpacing(CardTokens::subtitleGap);
    auto *subtitle = new GlassLabel(localizeSubtitleDigits(item.subtitle(), item.kind(), appLocalizations()),
                                    CardTokens::subtitleSize, QFont::Normal, content);
    subtitle->setAlpha(CardTokens::subtitleAlpha);
    column->addWidget(subtitle);
    setChild(content);
    // Only the width is fixed, to the same rounded value as the artwork; the height is left to the
    // content.
    setFixedWidth(qRound(width));
}

}
