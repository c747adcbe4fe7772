#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace zel {

class KeyValueStore;

struct WindowPlacementTokens {
    // The size the pages are designed for, taken when the screen leaves room for it.
    static constexpr QSize preferred{1280, 800};
    // The smallest screen the app supports, and what a desktop takes from it: a panel
    // along one edge and the window manager's frame (title bar and borders).
    static constexpr QSize smallestScreen{800, 600};
    static constexpr int panel = 32;
    static constexpr QMargins frame{4, 40, 4, 4};
    // The least room pages and sheets are laid out for: what the smallest screen leaves,
    // so that a maximised window there still shows every control.
    static constexpr QSize smallest{smallestScreen.width() - frame.left() - frame.right(),
                                    smallestScreen.height() - panel - frame.top() - frame.bottom()};
};

// The window's own rectangle (without the frame) on first start: the preferred size, or
// as much of it as the available area leaves once the frame is added, never below the
// smallest size; centred in the available area with its frame.
QRect firstWindowGeometry(const QRect &available);

// Places the main window before it is first shown, on the screen it opens on, and keeps
// whether it is maximised in the preferences, so that it comes back maximised after a
// restart.
void placeMainWindow(QWidget &window, KeyValueStore &preferences);

}
