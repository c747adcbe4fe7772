#pragma once

#include "core/models/MediaItem.h"
#include "core/widgets/media/GlassMediaCard.h"

#include <QList>
#include <QPointer>
#include <functional>

class QWidget;

namespace zel {

// Opens the preview of the item at `index` over the given context. The title pages own
// the preview sheet and install it at start-up, so the screens that show cards need not
// reach into them; until then a long press on a card does nothing.
using MediaPreviewOpener = std::function<void(QWidget *context, const QList<MediaItem> &items, qsizetype index)>;
void setMediaPreviewOpener(MediaPreviewOpener opener);

// The long-press (and right-click) action of the card at `index`: opens the preview
// sheet of that item over the given context.
std::function<void(QWidget *context)> cardPreviewAction(QList<MediaItem> items, qsizetype index);

// A card's actions with the preview on long press and on right click.
GlassMediaCard::Actions withMediaPreview(GlassMediaCard::Actions actions, QPointer<QWidget> context,
                                         QList<MediaItem> items, qsizetype index);

}
