#pragma once

#include "platform/glass/painting/GlassGlyph.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace zel {

// One action of the player's control bar. The bar keys its button "player-bar-" + id
// and the overflow menu its entry "player-menu-" + id.
struct PlayerBarAction {
    QString id;
    GlassGlyph icon = GlassGlyph::none;
    // The tooltip in the bar, the title in the overflow menu.
    QString label;
    // None: shown disabled.
    std::function<void()> onPressed;
    // A check mark in the overflow menu.
    bool active = false;
    // Only primary actions may sit in the bar; among them lower ranks stay longest.
    bool primary = false;
    int rank = 0;
    // A control of its own used in the bar instead of the plain icon button.
    std::function<QWidget *(QWidget *parent)> widget;
};

// The actions that sit in the bar and those that go to the overflow menu.
struct PlayerBarSplit {
    QList<PlayerBarAction> bar;
    QList<PlayerBarAction> overflow;
};

// Splits the actions for a bar `width` wide with buttons `slot` wide: as many primary
// actions as fit (lowest ranks first, kept in their given order), one slot going to the
// overflow button whenever anything overflows.
PlayerBarSplit playerBarLayout(const QList<PlayerBarAction> &actions, double width, double slot);

}
