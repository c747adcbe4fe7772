#pragma once

#include "core/models/MediaItem.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace zel {

// The gated entry to playback: checks the active profile's maturity and the player
// choice, then plays the items. The profiles feature installs it; until then nothing
// can play and a request only leaves a debug line.
using GatedPlayEntry = std::function<void(QWidget *context, const QList<MediaItem> &items)>;
void setGatedPlayEntry(GatedPlayEntry entry);  // an empty function restores the default

// The detail page of a catalogue item ("/track/", "/album/", ... followed by the id).
QString mediaDetailLocationFor(MediaKind kind, const QString &id);
QString mediaDetailLocation(const MediaItem &item);

// The one way a tapped item opens: a podcast episode plays (through the gated entry),
// anything else opens its detail page with the router around the context (the app's
// history's router when there is none). The item is registered first unless the
// registry already knows its id.
void openMediaItem(QWidget *context, const MediaItem &item);

}
