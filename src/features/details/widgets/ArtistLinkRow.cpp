/*
 * Lays out one focusable link row and wraps it, for artists, as a titled page section. The row is
 * itself the focusable element: the constructor puts artwork, texts and chevron into one content
 * widget, hands that to the base class with setChild(), and registers an activation handler that
 * opens the item. artistLinkSection() builds such a row and makes it a focus section of its own.
 */
#include "ArtistLinkRow.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/models/MediaItem.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/widgets/buttons/DirectionalChevron.h"
#include "core/widgets/media/ArtworkImage.h"
#include "DetailSections.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zel {
namespace {

struct ArtistLinkTokens {
    static constexpr qreal radius = 14;
    static constexpr int padding = 16;
    static constexpr int artwork = 56;
    static constexpr qreal squareRadius = 8;
    static constexpr int gap = 12;
    static constexpr qreal nameSize = 16;
    static constexpr qreal secondSize = 13;
    static constexpr qreal secondAlpha = 0.54;
};

}

ArtistLinkRow::ArtistLinkRow(const MediaItem &item, const QString &semanticLabel, const QString &secondLine, QWidget *parent)
    : MediaFocusable(parent)
{
    using Tokens = ArtistLinkTokens;
    setObjectName(QStringLiteral("detail-link:") + item.id());
    setRadius(Tokens::radius);
    setSemanticLabel(semanticLabel);
    QPointer<ArtistLinkRow> self(this);
    // The item is copied into the handler because the constructor's reference may no longer be
    // valid when the row is activated.
    setOnActivate([self, item] {
        if (self)
            openMediaItem(self, item);
    });
    auto *content = new QWidget(this);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(Tokens::padding, 8, Tokens::padding, 8);
    row->setSpacing(Tokens::gap);
    auto *art = new ArtworkImage(content);
    const bool album = item.kind() == MediaKind::album;
    // The item's kind decides the look, not the second line. An album gets no artwork address,
    // only the seed and the note glyph, in a square with corner radius 8. Anything else gets its
    // own artwork in a circle, with radius 0 passed.
    art->setSource(album ? std::nullopt : item.artworkUrl(), item.artSeed(), album ? MediaShape::square : MediaShape::circle,
                   album ? GlassGlyph::musicNote : GlassGlyph::person, album ? Tokens::squareRadius : 0);
    art->setFixedSize(Tokens::artwork, Tokens::artwork);
    row->addWidget(art);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new GlassLabel(item.title(), Tokens::nameSize, QFont::DemiBold, content));
    if (!secondLine.isEmpty()) {
        auto *second = new GlassLabel(secondLine, Tokens::secondSize, QFont::Normal, content);
        second->setAlpha(Tokens::secondAlpha);
        texts->addWidget(second);
    }
    // The texts take all the spare width, which pushes the chevron to the far edge.
    row->addLayout(texts, 1);
    row->addWidget(new DirectionalChevron(18, content));
    setChild(content);
    // The id is the row's tag within whatever focus section the caller attaches.
    SectionFocusItem::tag(this, item.id());
}

QWidget *artistLinkSection(const MediaItem &artist, const QString &focusKey)
{
    const AppLocalizations &l10n = appLocalizations();
    auto *link = new ArtistLinkRow(artist, l10n.detailArtistSemantic(artist.title()));
    // The scope is attached to the row itself, which the constructor has already tagged as an
    // item, so this section has a single stop.
    SectionFocusScope::attach(link, focusKey);
    return detailSection(l10n.detailArtist, link);
}

}
