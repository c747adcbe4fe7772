#pragma once

#include "features/library/data/Playlist.h"

#include <QCoroTask>
#include <functional>

class QWidget;

namespace zel {

class PlaylistService;

// Open, Rename and Delete for one playlist. A local playlist changes on this device; a
// playlist known only to the service changes there (failures dropped). `onChanged`
// runs after a delete was confirmed and carried out or tried, never after a rename.
struct PlaylistOptionsSheet {
    static constexpr char openName[] = "playlist-option-open";
    static constexpr char renameName[] = "playlist-option-rename";
    static constexpr char deleteName[] = "playlist-option-delete";

    // Completes when everything the choice started is done.
    static QCoro::Task<void> show(QWidget *context, Playlist playlist, std::function<void()> onChanged,
                                  PlaylistService &service, bool showOpen = true);
};

}
