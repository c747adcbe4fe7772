#pragma once

#include <QList>
#include <QRect>
#include <optional>

class QWidget;

namespace zel {

// The focus structure over real widgets. A focus scope is a widget marked as one
// (sections, page routes), a modal layer (sheets, dialogs, the full player: focus never
// leaves it), or a window (the root). Traversal candidates are the visible, enabled widgets that Tab
// can reach.
namespace FocusTree {

void markScope(QWidget *widget);
bool isScope(const QWidget *widget);
// A modal scope has no parent scope: traversal never widens past it.
bool isModalScope(const QWidget *widget);

// The nearest scope strictly above the widget.
QWidget *enclosingScope(const QWidget *widget);
// The widget itself when it is a scope, else its enclosing scope.
QWidget *scopeOf(const QWidget *widget);
// The scope above a scope, or nullptr at a window or a modal overlay.
QWidget *parentScope(const QWidget *scope);

bool isCandidate(const QWidget *widget);
bool canScopeTakeFocus(const QWidget *scope);
// The candidates below the scope (through nested scopes), in tree order.
QList<QWidget *> traversalDescendants(const QWidget *scope);

// A control floating over an area (the shell's downloads button over the page) is,
// for arrow moves, also a control of the outermost scopes inside that area: a page
// that keeps arrows to itself still reaches what floats over it.
void floatOver(QWidget *control, QWidget *area);
bool floats(const QWidget *control);
// The candidates of an arrow move within the scope: its traversal descendants, then
// the controls floating over it.
QList<QWidget *> directionalCandidates(const QWidget *scope);
// The control floating over an area around the widget that lies over part of it (the
// downloads button over a row at the page's foot), or nullptr.
QWidget *floatingOver(const QWidget *widget);

// A control standing around a page's body rather than in it (Back, a header's refresh,
// the shell's floating downloads button) is in the page's chrome, a scope of its own
// beside the body: a move from the body weighs the body's controls first and turns to
// the chrome only when none lies that way. A marked container puts all it holds there.
void markChrome(QWidget *widget);
bool isChrome(const QWidget *widget);

// Chrome standing at the foot of the window (the floating downloads button, the mini
// player) is entered from the page by Down, or across from a control level with it:
// never by Up, nor across from far above it. A marked container marks all it holds.
void standAtFoot(QWidget *widget);
bool standsAtFoot(const QWidget *control);

// A control that stretches along its row (a seek bar) is, for arrow moves, as far
// sideways as its nearest edge rather than its middle: it lies straight above or below
// whatever its row spans, so vertical moves stop on it instead of passing it by.
void markWide(QWidget *control);
bool isWide(const QWidget *control);
// A row of a list (a track, a search result, a category) or a one-line text field spans
// its column both ways: it is wide, and Up or Down from it goes to the nearest control
// above or below anywhere along it (of a row of controls, the one nearest its middle).
void markRow(QWidget *control);
bool isRow(const QWidget *control);

// The control holding the focus for the widget's window: the application's focus
// while a window is active, else the control the widget's window gives the keyboard
// to when it becomes active (a window shown before any window manager handed it the
// keyboard still shows its ring there).
QWidget *primaryFocusFor(const QWidget *widget);

// The widget's rectangle in its window's coordinates.
QRect windowRect(const QWidget *widget);
bool isInside(const QWidget *widget, const QWidget *ancestor);

}

// Scrolls every scroll area around the target so that the target sits in the middle
// of the viewport (as far as the scroll range allows).
void scrollIntoView(QWidget *target);

}
