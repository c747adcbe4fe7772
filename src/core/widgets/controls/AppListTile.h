#pragma once

#include "platform/glass/controls/GlassListTile.h"

namespace zel {

struct AppListTileTokens {
    static constexpr qreal frameRadius = 12;
};

// A row of a list as the application's kit shows it: a glass list tile that draws the
// focus frame around itself while it has the keyboard's focus, as every other focusable
// control does, instead of the faint tint alone.
class AppListTile : public GlassListTile {
    Q_OBJECT
public:
    explicit AppListTile(const QString &title, QWidget *parent = nullptr);
};

}
