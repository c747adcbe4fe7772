#pragma once

#include <QCoroTask>

class QWidget;

namespace zel {

class MediaItem;
struct LibraryEntry;

// What the library pages do on a tap, shared by the hub and the sections.

// Plays the item from where it was left: the watched fraction of its known length, in
// whole seconds; from the start when the length is unknown.
void resumeLibraryItem(QWidget *context, const MediaItem &item, double progress);

// A playlist row opens its page; any other row opens the item it stands for (an
// episode's series), built from the row's own fields.
void openLibraryEntry(QWidget *context, const LibraryEntry &entry);

// The page of a playlist.
QString playlistLocation(const QString &playlistId);

// Asks for a name and creates a local playlist with it; nothing when dismissed.
QCoro::Task<void> createPlaylistFlow(QWidget *context);

}
