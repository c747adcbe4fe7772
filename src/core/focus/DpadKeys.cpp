/*
 * Decides which key presses count as arrows or activation, so that widgets and the traversal
 * policy judge them alike; it keeps no state.
 */
#include "DpadKeys.h"

#include <QWidget>

namespace zel {
namespace {

bool withoutModifiers(const QKeyEvent *event)
{
    // Keypad keys carry KeypadModifier, so it is masked out first: numpad Enter passes,
    // Shift+Enter does not.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier;
}

}

bool isDpadActivateKey(const QKeyEvent *event)
{
    if (!withoutModifiers(event))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

std::optional<int> readingStepForArrow(int key, Qt::LayoutDirection direction)
{
    // Right-to-left, Right gives -1 and Left gives +1, so +1 means the next item in either layout.
    const int sign = direction == Qt::RightToLeft ? -1 : 1;
    if (key == Qt::Key_Right)
        return sign;
    if (key == Qt::Key_Left)
        return -sign;
    return std::nullopt;
}

std::optional<int> readingStepForArrowIn(const QWidget *context, int key)
{
    return readingStepForArrow(key, context ? context->layoutDirection() : Qt::LeftToRight);
}

bool isPlainArrowKey(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return withoutModifiers(event);
    default:
        return false;
    }
}

}
