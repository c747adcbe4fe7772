#pragma once

#include "core/models/MediaItem.h"

#include <QList>
#include <functional>
#include <optional>

class QWidget;

namespace zel {

// What pressing play on a card or a media tile does: a callback, or none when the card
// offers no play button. Every play goes through the gated playback entry.
using PlayAction = std::function<void()>;

// A song plays the songs of its rail from the tapped one; an album plays like
// mediaPlayAction; other kinds have no card play.
std::optional<PlayAction> cardPlayAction(QWidget *context, const QList<MediaItem> &items, qsizetype index);

// A song plays like its card, a movie or a podcast alone, an album its track list and a
// series its first season (both fetched first, from the installed detail repository or
// the sample catalogue); an artist has none.
std::optional<PlayAction> mediaPlayAction(QWidget *context, const QList<MediaItem> &items, qsizetype index);

}
