#pragma once

#include <QKeyEvent>
#include <optional>

class QWidget;

namespace zel {

// Enter, Numpad Enter, Select and Space, without modifiers (auto-repeats included).
// Game Button A is also an activation key, but gamepads reach Qt applications only as
// mapped keys, so it arrives here as one of these or not at all.
bool isDpadActivateKey(const QKeyEvent *event);

// +1 for arrow right and −1 for arrow left in reading order (negated right-to-left);
// nothing for any other key.
std::optional<int> readingStepForArrow(int key, Qt::LayoutDirection direction);
std::optional<int> readingStepForArrowIn(const QWidget *context, int key);

// Plain arrow keys (the keypad's count too) without other modifiers.
bool isPlainArrowKey(const QKeyEvent *event);

}
