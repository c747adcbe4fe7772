/*
 * Registers each tile with the focus frame overlay; everything else is inherited.
 */
#include "AppListTile.h"

#include "core/focus/FocusFrameOverlay.h"

namespace zel {

AppListTile::AppListTile(const QString &title, QWidget *parent) : GlassListTile(title, parent)
{
    FocusFrameOverlay::track(this, AppListTileTokens::frameRadius);
}

}
