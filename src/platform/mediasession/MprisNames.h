#pragma once

#include "MediaSession.h"

#include <QString>
#include <optional>

namespace zel {

// "org.mpris.MediaPlayer2." + the application name in lower case, reduced to the
// characters a bus name element may hold.
QString mprisServiceName(const QString &appName);

// An object path element for any text: letters and digits stay, every other byte of
// its UTF-8 becomes "_" and two hex digits; the empty text is "_".
QString mprisPathElement(const QString &text);

// The object path naming a track: "/" + application + "/track/" + escaped item id.
QString mprisTrackId(const QString &appName, const QString &itemId);

// LoopStatus: "None", "Track" or "Playlist"; any other text is no loop mode.
QString mprisLoopStatus(MediaSessionLoop loop);
std::optional<MediaSessionLoop> mediaSessionLoop(const QString &loopStatus);

}
