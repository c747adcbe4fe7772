#pragma once

#include <functional>
#include <optional>

class QWidget;

namespace zel {

class MediaItem;
struct QuickDownloadSources;

using DownloadAction = std::function<void()>;

// What the download control of a card does: only song, album and podcast cards have
// one. It passes the download gate, downloads the item (an album's tracks, a show's
// episodes) and, once the store took the downloads, flies the bulb from the control and
// says "Downloading <title>"; when nothing was taken it says so.
std::optional<DownloadAction> cardDownloadAction(QWidget *context, const MediaItem &item);

// The members of albums and shows from the installed detail repository (else the
// sample catalogue), the session of the auth controller and the premium check of the
// playback controller; start-up installs them for the card downloads.
QuickDownloadSources detailQuickDownloadSources();

}
