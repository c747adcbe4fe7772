#pragma once

#include "core/models/MediaItem.h"
#include "core/widgets/media/MediaCardGrid.h"

#include <QList>
#include <functional>

namespace zel {

struct LibraryMediaGridTokens {
    static constexpr int boxRows = 2;
};

// Poster cards of library items, each card the focus item of its index inside the
// grid's focus scope; a card plays as its rail would and opens through the tap
// callback. The box form (the hub's My List) shows at most two rows; the full form
// shows every item, building only the cards in view.
class LibraryMediaGrid final : public MediaCardGrid {
    Q_OBJECT
public:
    enum class Form { box, full };
    static constexpr char boxFocusId[] = "library-hub:my-list";

    LibraryMediaGrid(Form form, const QString &focusId, QList<MediaItem> items,
                     std::function<void(const MediaItem &)> onTap, QWidget *parent = nullptr);
};

}
