#pragma once

#include "core/models/MediaItem.h"
#include "core/widgets/media/GlassMediaCard.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

namespace zel {

// The bottom sheet previewing a title: artwork, title, subtitle, views and release date,
// description, and Play, Download and Details. Each button closes the sheet before its
// action runs; Play and Download are left out when the item has none.
void showMediaPreview(QWidget *context, const QList<MediaItem> &items, qsizetype index);

// The download action a card offers for an item, or none for kinds without one. The
// preview sheet shows its Download button only with an action.
using CardDownloadActionFactory =
    std::function<std::optional<std::function<void()>>(QWidget *context, const MediaItem &item)>;
// Installs the card download action; an empty function restores the built-in one (songs,
// podcasts and albums through the detail downloads).
void setCardDownloadActions(CardDownloadActionFactory factory);

}
