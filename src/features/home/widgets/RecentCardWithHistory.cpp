/*
 * Builds the card for one watch-history entry: the poster with a play glyph and a progress bar
 * painted over it, then the title and the subtitle underneath. The constructor reads the entry
 * once to fill the widgets, the semantic label and the object name, and nothing here updates them
 * afterwards. The visible subtitle and the one in the semantic label pass through the same digit
 * localisation, so the two agree.
 */
#include "RecentCardWithHistory.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/models/HistoryEntry.h"
#include "core/widgets/ArtworkImage.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/GlassLabel.h"
#include "platform/glass/GlassPainter.h"
#include "platform/glass/GlassTheme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zel {

namespace {

using CardTokens = RecentCardTokens;

// The artwork with the play glyph and the progress bar painted over it.
class ResumeArtwork final : public ArtworkImage {
public:
    // The clamp keeps the bar inside its track: a progress of 1.3 is stored as 1.0 and -0.2 as
    // 0.0.
    ResumeArtwork(double progress, QWidget *parent) : ArtworkImage(parent), m_progress(std::clamp(progress, 0.0, 1.0)) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints the artwork first so that the glyph and the bar land on top. The
        // painter is opened only afterwards, since Qt allows one active painter per widget at a
        // time.
        ArtworkImage::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        const QRectF glyph(box.center().x() - CardTokens::playGlyph / 2, box.center().y() - CardTokens::playGlyph / 2,
                           CardTokens::playGlyph, CardTokens::playGlyph);
        GlassGlyphs::paint(painter, GlassGlyph::play, glyph, Qt::white);
        const QRectF track(box.left(), box.bottom() - CardTokens::progressHeight, box.width(), CardTokens::progressHeight);
        // The strip spans the full width at the bottom edge, so without this clip its ends would
        // stick out of the rounded corners. The glyph is already painted and is not affected.
        painter.setClipPath(GlassShape::rounded(CardTokens::radius).path(box));
        painter.fillRect(track, GlassTheme::withAlpha(Qt::white, CardTokens::trackAlpha));
        QRectF done = track;
        done.setWidth(track.width() * m_progress);
        // The bar fills from the reading side. With a 200 wide track and progress 0.25 it is 50
        // wide, covering 0 to 50, or 150 to 200 in a right-to-left layout; moveRight shifts it
        // without changing its width.
        if (layoutDirection() == Qt::RightToLeft)
            done.moveRight(track.right());
        painter.fillRect(done, Qt::white);
    }

private:
    double m_progress;
};

}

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
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // Zero layout spacing leaves the explicit addSpacing calls as the only gaps between the rows.
    column->setSpacing(0);
    auto *artwork = new ResumeArtwork(entry.progress(), content);
    artwork->setSource(item.artworkUrl(), item.artSeed(), MediaShape::poster, GlassGlyph::play, CardTokens::radius);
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
    // Rounded in the same way as the artwork's width, so the card and its poster are equally wide.
    setFixedWidth(qRound(width));
}

}
