#include "EpisodeNavMiniCard.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/NumberFormatting.h"
#include "core/widgets/media/ArtworkImage.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QSizePolicy>

namespace zel {

using CardTokens = EpisodeNavMiniCardTokens;

namespace {

// The card lies over the film: an opaque card keeps its words readable whatever the
// picture behind it.
QWidget *opaqueCardSurface()
{
    auto *surface = new GlassSurface(GlassShape::rounded(CardTokens::radius));
    surface->setElevated(true);
    return surface;
}

}

QString playerEpisodeLabelFor(const Episode &episode)
{
    const AppLocalizations &l10n = appLocalizations();
    return l10n.playerEpisodeLabel(localizeDigits(QString::number(episode.seasonNumber()), l10n),
                                   localizeDigits(QString::number(episode.episodeNumber()), l10n), episode.title());
}

std::optional<QString> EpisodeNavMiniCard::artworkFor(const EpisodeLocation &location)
{
    const std::optional<QString> &own = location.episode().artworkUrl();
    if (own && !own->isEmpty())
        return own;
    if (const std::optional<MediaItem> series = seriesCatalogItem(location.series))
        return series->artworkUrl();
    return std::nullopt;
}

EpisodeNavMiniCard::EpisodeNavMiniCard(const EpisodeLocation &location, bool isNext, std::function<void()> onTap,
                                       bool compact, QWidget *parent)
    : MediaFocusable(parent), m_card(opaqueCardSurface())
{
    setObjectName(isNext ? QStringLiteral("episode-nav-next") : QStringLiteral("episode-nav-previous"));
    const AppLocalizations &l10n = appLocalizations();
    const Episode &episode = location.episode();
    const QString label = playerEpisodeLabelFor(episode);
    const QString heading = isNext ? l10n.playerNextEpisode : l10n.playerPreviousEpisode;
    // The same words, joined as one sentence in both languages.
    setSemanticLabel(heading + QStringLiteral(": ") + label);
    // A title longer than the card has room for is read whole here.
    setToolTip(semanticsLabel());
    setRadius(CardTokens::radius);
    setOnActivate(std::move(onTap));

    QWidget *card = m_card;
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The cards are placed left to right in every language; what they say reads in the
    // language's own direction.
    card->setLayoutDirection(QGuiApplication::layoutDirection());
    auto *art = new ArtworkImage;
    const std::optional<MediaItem> series = seriesCatalogItem(location.series);
    const qint64 seed = series && series->artSeed() ? series->artSeed() : qint64(qHash(episode.id()));
    art->setSource(artworkFor(location), seed, MediaShape::square, GlassGlyph::movie, CardTokens::radius);
    auto *headingText = new GlassLabel(heading, CardTokens::headingSize);
    headingText->setAlpha(CardTokens::headingAlpha);
    auto *labelText = new GlassLabel(label, CardTokens::labelSize);
    // Two lines at most on the side card (the label is short); one on the chip.
    labelText->setLines(compact ? GlassLabel::Lines::one : GlassLabel::Lines::wrap);
    // A fixed height would hold a label that wraps at the card's width to the one line
    // its hint measures at its own: the card is as tall as the wrapped label needs.
    QSizePolicy labelPolicy = labelText->sizePolicy();
    labelPolicy.setVerticalPolicy(QSizePolicy::Minimum);
    labelText->setSizePolicy(labelPolicy);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(CardTokens::headingGap);
    texts->addWidget(headingText);
    texts->addWidget(labelText);
    if (compact) {
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        art->setFixedSize(CardTokens::chipArt);
        row->addWidget(art);
        texts->setContentsMargins(CardTokens::chipPadding);
        row->addLayout(texts, 1);
    } else {
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        art->setFixedSize(CardTokens::sideWidth, CardTokens::sideArtHeight);
        column->addWidget(art);
        texts->setContentsMargins(CardTokens::sidePadding);
        column->addLayout(texts);
    }
    setFixedWidth(compact ? CardTokens::chipWidth : CardTokens::sideWidth);
    setChild(card);
}

QSize EpisodeNavMiniCard::sizeHint() const
{
    const int height = m_card->hasHeightForWidth() ? m_card->heightForWidth(width()) : m_card->sizeHint().height();
    return {width(), height};
}

}
