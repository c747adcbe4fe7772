/*
 * Supplies the base grid with a builder that makes the card for an index on demand, then names the
 * focus scope and limits the rows for the box form. The builder keeps its own copies of the items
 * and the tap callback, because it can be called after the constructor has returned.
 */
#include "LibraryMediaGrid.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/widgets/media/CardPreview.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "features/details/controllers/MediaPlayActions.h"

namespace zel {

LibraryMediaGrid::LibraryMediaGrid(Form form, const QString &focusId, QList<MediaItem> items,
                                   std::function<void(const MediaItem &)> onTap, QWidget *parent)
    : MediaCardGrid(
          int(items.size()), MediaShape::poster,
          [this, items, onTap = std::move(onTap)](int index, qreal cardWidth) {
              const MediaItem item = items.at(index);
              GlassMediaCard::Actions actions{.onTap = [onTap, item] { onTap(item); }};
              // Without a play action for this item, onPlay stays empty and the card keeps just
              // its tap.
              if (std::optional<PlayAction> play = cardPlayAction(this, items, index))
                  actions.onPlay = std::move(*play);
              auto *card = new GlassMediaCard(item, cardWidth, withMediaPreview(std::move(actions), this, items, index));
              card->setObjectName(QStringLiteral("library-card-%1").arg(index));
              SectionFocusItem::tag(card, QString::number(index));
              return card;
          },
          parent)
{
    // The box form ignores the focusId argument and takes its fixed scope name.
    const QString scope = form == Form::box ? QString::fromLatin1(boxFocusId) : focusId;
    setObjectName(scope);
    SectionFocusScope::attach(this, scope);
    if (form == Form::box)
        setMaxRows(LibraryMediaGridTokens::boxRows);
}

}
