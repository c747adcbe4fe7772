/*
 * Lays out and paints the head of a detail page. The constructor stacks cover, title, subtitle,
 * meta line and action bar in an inner content widget, while the hero itself paints the backdrop,
 * tint and scrim behind it. Each resize drives the backdrop request, which is answered from the
 * artwork cache or by a coroutine whose result counts only if no newer request was made. The
 * scroll offset becomes a progress from 0 to 1 that the content's opacity and the painting share.
 * The audio cover goes its own way: it is sized from the width, has no backdrop and does not
 * collapse.
 */
#include "DetailHero.h"

#include "core/l10n/BidiText.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "core/widgets/media/ArtworkImage.h"
#include "core/widgets/media/ArtworkImageCache.h"
#include "core/widgets/media/ArtworkUrl.h"
#include "DetailLayout.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace zel {
namespace {

GlassGlyph heroGlyphFor(MediaKind kind)
{
    switch (kind) {
    case MediaKind::song:
    case MediaKind::album:
    case MediaKind::podcast:
        return GlassGlyph::musicNote;
    case MediaKind::movie:
        return GlassGlyph::movie;
    case MediaKind::series:
        return GlassGlyph::episodes;
    case MediaKind::artist:
        return GlassGlyph::person;
    }
    // Reached only by a value outside the enum; without a default case the compiler can warn when
    // a new kind is not handled.
    return GlassGlyph::none;
}

}

// The options are moved into the member first, so the body must read m_options and not the emptied
// parameter. The cover is created inside m_content, which therefore has to be declared and built
// before it.
DetailHero::DetailHero(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_content(new QWidget(this)), m_cover(new ArtworkImage(m_content))
{
    setObjectName(QStringLiteral("detail-hero"));
    using Tokens = DetailHeroTokens;
    const bool audio = m_options.cover == DetailCoverShape::audio;
    // For audio the top margin is 24 + 48 = 72 and the bottom one 20; the other covers use 48 and
    // 0.
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, audio ? Tokens::audioTopPadding + Tokens::topBar : Tokens::topBar, 0,
                               audio ? Tokens::audioBottomPadding : 0);
    column->setSpacing(0);

    const MediaShape shape = m_options.cover == DetailCoverShape::circle   ? MediaShape::circle
                             : m_options.cover == DetailCoverShape::poster ? MediaShape::poster
                                                                           : MediaShape::square;
    m_cover->setObjectName(QStringLiteral("art-") + m_options.item.id());
    m_cover->setSource(m_options.item.artworkUrl(), m_options.item.artSeed(), shape, heroGlyphFor(m_options.item.kind()),
                       audio ? Tokens::audioCoverRadius : Tokens::coverRadius);
    // An audio cover gets a provisional size here, since the width is not laid out yet;
    // resizeEvent sets it again.
    m_cover->setFixedSize(coverSize());
    column->addWidget(m_cover, 0, Qt::AlignHCenter);
    column->addSpacing(audio ? Tokens::audioGapAfterCover : Tokens::gapAfterCover);

    auto *title = new GlassLabel(m_options.title, Tokens::titleSize, QFont::Bold, m_content);
    title->setObjectName(QStringLiteral("detail-hero-title"));
    title->setLines(GlassLabel::Lines::wrap);
    title->setAlignment(Qt::AlignHCenter);
    title->setLayoutDirection(directionOfText(m_options.title, layoutDirection()));
    title->setContentsMargins(Tokens::titlePadding, 0, Tokens::titlePadding, 0);
    column->addWidget(title);

    if (!m_options.subtitle.isEmpty()) {
        column->addSpacing(Tokens::gapAfterTitle);
        // The link and the plain label share one object name, so a lookup finds the subtitle in
        // either form.
        if (m_options.onSubtitle) {
            auto *link = new AppTextButton(m_options.subtitle, m_content);
            link->setObjectName(QStringLiteral("detail-hero-subtitle"));
            link->setOnPressed(m_options.onSubtitle);
            column->addWidget(link, 0, Qt::AlignHCenter);
        } else {
            auto *subtitle = new GlassLabel(m_options.subtitle, Tokens::subtitleSize, QFont::Normal, m_content);
            subtitle->setObjectName(QStringLiteral("detail-hero-subtitle"));
            subtitle->setAlpha(Tokens::subtitleAlpha);
            subtitle->setAlignment(Qt::AlignHCenter);
            subtitle->setContentsMargins(Tokens::subtitlePadding, 0, Tokens::subtitlePadding, 0);
            column->addWidget(subtitle);
        }
    }
    if (m_options.meta) {
        column->addSpacing(Tokens::gapBeforeMeta);
        // Reparenting hands the caller's widget to the content, which deletes it with the hero;
        // the action bar below is taken over the same way.
        m_options.meta->setParent(m_content);
        column->addWidget(m_options.meta, 0, Qt::AlignHCenter);
    }
    if (m_options.actionBar) {
        column->addSpacing(audio ? Tokens::audioGapBeforeBar : Tokens::gapBeforeBar);
        m_options.actionBar->setParent(m_content);
        column->addWidget(m_options.actionBar);
        column->addSpacing(audio ? 0 : Tokens::gapAfterBar);
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_content);
}

QSize DetailHero::coverSize() const
{
    switch (m_options.cover) {
    case DetailCoverShape::circle:
        return DetailHeroTokens::circleCover;
    case DetailCoverShape::poster:
        return DetailHeroTokens::posterCover;
    case DetailCoverShape::square:
        return DetailHeroTokens::squareCover;
    case DetailCoverShape::audio: {
        const int side = qRound(audioDetailCoverSize(width() > 0 ? width() : 0));
        return {side, side};
    }
    }
    return DetailHeroTokens::squareCover;
}

// The first backdrop request also comes from here, as the constructor makes none.
void DetailHero::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_options.cover == DetailCoverShape::audio)
        m_cover->setFixedSize(coverSize());
    loadBackdrop();
}

void DetailHero::loadBackdrop()
{
    // The album and track heads are tinted by their cover instead.
    const std::optional<QString> &url = m_options.item.backdropUrl();
    if (m_options.cover == DetailCoverShape::audio || !url || url->isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const std::optional<QSize> decodeSize = artworkDecodeSize(size(), ratio);
    if (!decodeSize)
        return;
    const QString requested = artworkUrlForSize(*url, width(), ratio);
    // The URL follows the width and pixel ratio, the decode size the whole area, so both must
    // match before a resize can be skipped.
    if (requested == m_backdropRequest && *decodeSize == m_backdropDecodeSize)
        return;
    m_backdropRequest = requested;
    m_backdropDecodeSize = *decodeSize;
    // The number rises on a cache hit too, so an older load still running cannot overwrite the
    // hit. If load 1 is pending and a resize starts load 2, the answer to 1 no longer matches and
    // is dropped.
    const int generation = ++m_backdropGeneration;
    if (std::optional<QImage> hit = appArtworkCache().cached(requested, *decodeSize)) {
        m_backdrop = *hit;
        update();
        return;
    }
    // The task is dropped on purpose: a QCoro task starts at once and runs on without its handle.
    fetchBackdrop(generation, requested, *decodeSize);
}

QCoro::Task<void> DetailHero::fetchBackdrop(int generation, QString url, QSize decodeSize)
{
    // The hero may be destroyed during the wait, so after it members are reached only through this
    // guarded pointer.
    QPointer<DetailHero> self(this);
    QCoro::Task<QImage> load = appArtworkCache().load(url, decodeSize);
    const QImage image = co_await std::move(load);
    // A newer size voids this answer; a failed one keeps what is shown.
    if (!self || generation != self->m_backdropGeneration || image.isNull())
        co_return;
    self->m_backdrop = image;
    self->update();
}

// In a hero 400 high, an offset of 100 gives progress 0.25: the content is at opacity 0.75 and has
// moved up 50. From 400 on the progress stays 1 and the content is fully transparent.
void DetailHero::setShrinkOffset(qreal offset)
{
    // The album and track heads are fixed boxes that simply scroll away.
    if (m_options.cover == DetailCoverShape::audio || height() <= 0)
        return;
    m_shrink = std::max<qreal>(0, offset);
    const qreal progress = std::clamp(m_shrink / height(), 0.0, 1.0);
    // qFuzzyCompare does not work against zero, so both sides are raised by 1.
    if (qFuzzyCompare(progress + 1, m_progress + 1))
        return;
    m_progress = progress;
    if (!m_fade) {
        // The effect is created at the first real scroll, and the content widget takes ownership
        // of it.
        m_fade = new QGraphicsOpacityEffect(m_content);
        m_content->setGraphicsEffect(m_fade);
    }
    m_fade->setOpacity(1 - m_progress);
    // At rest the effect is switched off, so the content paints directly instead of through an
    // offscreen pixmap.
    m_fade->setEnabled(m_progress > 0);
    m_content->move(0, -qRound(m_shrink / 2));
    update();
}

void DetailHero::paintEvent(QPaintEvent *)
{
    const GlassTheme theme = GlassTheme::of(this);
    QPainter painter(this);
    const QRectF box = rect();
    if (!m_backdrop.isNull()) {
        painter.save();
        // The backdrop lies outside the content's opacity effect, so it fades here by itself: at
        // progress 0.5 its opacity is 0.55 * 0.5 = 0.275. It shifts by the same half offset, which
        // keeps it in step with the content.
        painter.setOpacity(DetailHeroTokens::backdropOpacity * (1 - m_progress));
        painter.drawImage(box.translated(0, -m_shrink / 2), m_backdrop);
        painter.restore();
    }
    if (m_options.cover == DetailCoverShape::audio) {
        const QColor tint = coverSeedColor(m_options.item.artSeed(), theme.isDark());
        QLinearGradient wash(box.topLeft(), box.bottomLeft());
        wash.setColorAt(0, GlassTheme::withAlpha(tint, DetailHeroTokens::audioTintAlpha));
        wash.setColorAt(1, GlassTheme::withAlpha(tint, 0));
        painter.fillRect(box, wash);
    }
    // The scrim darkens or lightens toward the page background at the bottom edge, so the head
    // blends into what follows. For audio heads the progress stays 0, so it keeps its full 0.85.
    QLinearGradient scrim(box.topLeft(), box.bottomLeft());
    scrim.setColorAt(0, GlassTheme::withAlpha(theme.background, 0));
    scrim.setColorAt(1, GlassTheme::withAlpha(theme.background, DetailHeroTokens::scrimAlpha * (1 - m_progress)));
    painter.fillRect(box, scrim);
}

}
