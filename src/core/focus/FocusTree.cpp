/*
 * Answers focus questions by walking the live widget tree instead of keeping a structure of its
 * own. Marks are dynamic properties on the widgets, set by the marking functions and read back by
 * walks through parentWidget(), so a reparented widget gets new answers without any update here.
 * Candidates come from a walk downwards, and controls that float are listed on the area they float
 * over. Scrolling uses the same ancestry test to pick the scroll areas whose content holds the
 * target.
 */
#include "FocusTree.h"

#include "base/DynamicProperty.h"
#include "platform/glass/surfaces/ModalFocus.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace zel {
namespace {

constexpr char scopeProperty[] = "zel_focus_scope";
constexpr char floatingProperty[] = "zel_focus_floating";
constexpr char floatsProperty[] = "zel_focus_floats";
constexpr char wideProperty[] = "zel_focus_wide";
constexpr char rowProperty[] = "zel_focus_row";
constexpr char chromeProperty[] = "zel_focus_chrome";
constexpr char footProperty[] = "zel_focus_foot";

using FloatingControls = QList<QPointer<QWidget>>;

// Appends a widget before its descendants, siblings in the order of children(). A hidden widget or
// a child window cuts off its whole branch, while a disabled or unfocusable one is left out itself
// but still searched.
void collect(const QWidget *parent, QList<QWidget *> &out)
{
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow() || !widget->isVisible())
            continue;
        if (FocusTree::isCandidate(widget))
            out.append(widget);
        collect(widget, out);
    }
}

}

namespace FocusTree {

void markScope(QWidget *widget) { widget->setProperty(scopeProperty, true); }

bool isModalScope(const QWidget *widget) { return ModalFocus::isModal(widget); }

bool isScope(const QWidget *widget)
{
    return widget && (widget->isWindow() || isModalScope(widget) || dynamicProperty(widget, scopeProperty).toBool());
}

QWidget *enclosingScope(const QWidget *widget)
{
    // A dialog can have a parent widget in another window; without this stop the walk would leave
    // the dialog and find a scope of its owner.
    if (!widget || widget->isWindow())
        return nullptr;
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (isScope(w))
            return w;
    }
    return nullptr;
}

QWidget *scopeOf(const QWidget *widget)
{
    return isScope(widget) ? const_cast<QWidget *>(widget) : enclosingScope(widget);
}

QWidget *parentScope(const QWidget *scope)
{
    if (!scope || isModalScope(scope))
        return nullptr;
    return enclosingScope(scope);
}

bool isCandidate(const QWidget *widget)
{
    // The test is on the Tab bit, so StrongFocus and WheelFocus pass and ClickFocus does not.
    // isVisible() is also false when an ancestor is hidden.
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible();
}

bool canScopeTakeFocus(const QWidget *scope) { return scope->isVisible() && scope->isEnabled(); }

QList<QWidget *> traversalDescendants(const QWidget *scope)
{
    QList<QWidget *> out;
    // collect() tests only what lies below the scope, so the scope's own state has to be checked
    // here.
    if (scope && canScopeTakeFocus(scope))
        collect(scope, out);
    return out;
}

void floatOver(QWidget *control, QWidget *area)
{
    // The property holds a value, so the list is taken out, extended and stored again. Entries are
    // never removed: a destroyed control leaves a null QPointer, which readers must skip.
    auto floating = dynamicProperty(area, floatingProperty).value<FloatingControls>();
    floating.append(control);
    area->setProperty(floatingProperty, QVariant::fromValue(floating));
    control->setProperty(floatsProperty, true);
}

bool floats(const QWidget *control) { return dynamicProperty(control, floatsProperty).toBool(); }

QList<QWidget *> directionalCandidates(const QWidget *scope)
{
    if (!scope || !canScopeTakeFocus(scope))
        return {};
    QList<QWidget *> out = traversalDescendants(scope);
    // Up to the first scope above: what floats over an area belongs to the outermost
    // scopes inside it.
    for (const QWidget *w = scope; w; w = w->parentWidget()) {
        // This comes before the list is read. With section B inside section A inside an area, A
        // reaches the area's floating controls, but the walk from B ends at A without them.
        if (w != scope && isScope(w))
            break;
        for (const QPointer<QWidget> &control : dynamicProperty(w, floatingProperty).value<FloatingControls>()) {
            // A control inside the scope was already considered by the traversal, and contains()
            // drops one that is listed twice.
            if (control && isCandidate(control) && !isInside(control, scope) && !out.contains(control.data()))
                out.append(control.data());
        }
    }
    return out;
}

QWidget *floatingOver(const QWidget *widget)
{
    const QRect shown = windowRect(widget);
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        for (const QPointer<QWidget> &control : dynamicProperty(w, floatingProperty).value<FloatingControls>()) {
            // A floating control never covers itself or its own children. Touching is not enough:
            // a widget at y 0 with height 40 meets a control starting at y 39, but not one
            // starting at y 40.
            if (control && control->isVisible() && !isInside(widget, control) && windowRect(control).intersects(shown))
                return control.data();
        }
    return nullptr;
}

void markChrome(QWidget *widget) { widget->setProperty(chromeProperty, true); }

bool isChrome(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // Read before the scope test, so a scope that is itself marked counts as chrome, while an
        // unmarked scope shields its content from marks further up.
        if (dynamicProperty(w, chromeProperty).toBool())
            return true;
        if (isScope(w))
            return false;
    }
    return false;
}

void standAtFoot(QWidget *widget) { widget->setProperty(footProperty, true); }

bool standsAtFoot(const QWidget *control)
{
    // Unlike isChrome(), this walk does not stop at scopes, so a mark on an outer container
    // reaches through them.
    for (const QWidget *w = control; w; w = w->parentWidget()) {
        if (dynamicProperty(w, footProperty).toBool())
            return true;
    }
    return false;
}

void markWide(QWidget *control) { control->setProperty(wideProperty, true); }

bool isWide(const QWidget *control) { return dynamicProperty(control, wideProperty).toBool() || isRow(control); }

void markRow(QWidget *control) { control->setProperty(rowProperty, true); }

bool isRow(const QWidget *control)
{
    return dynamicProperty(control, rowProperty).toBool() || qobject_cast<const QLineEdit *>(control);
}

QWidget *primaryFocusFor(const QWidget *widget)
{
    // This focus may lie in a different window from the widget's.
    if (QWidget *primary = QApplication::focusWidget())
        return primary;
    const QWidget *window = widget ? widget->window() : nullptr;
    return window ? window->focusWidget() : nullptr;
}

QRect windowRect(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

bool isInside(const QWidget *widget, const QWidget *ancestor)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

}

void scrollIntoView(QWidget *target)
{
    // Goes from the innermost area outwards: scrolling an inner area moves the target within the
    // outer content, so the outer position must be measured afterwards.
    for (QWidget *w = target->parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        // A target in an area's scroll bar or corner is not part of its content and cannot be
        // scrolled by it.
        if (!area || !area->widget() || !FocusTree::isInside(target, area->widget()))
            continue;
        const QPoint centre = target->mapTo(area->widget(), target->rect().center());
        const QSize viewport = area->viewport()->size();
        // A right-to-left area counts its horizontal offset from the content's right
        // end (QScrollArea::ensureVisible mirrors over the viewport instead, which
        // misses a target far along a wide rail); the bars clamp to their range.
        const int x = area->isRightToLeft() ? area->widget()->width() - centre.x() : centre.x();
        // A centre at 900 in a viewport 400 wide gives 700, which puts the target at 200, the
        // middle. A centre at 100 gives -100, which the bar clamps to its minimum.
        area->horizontalScrollBar()->setValue(x - viewport.width() / 2);
        area->verticalScrollBar()->setValue(centre.y() - viewport.height() / 2);
    }
}

}
