#include "ArrowReach.h"

#include "KeyboardWalkSupport.h"
#include "core/focus/DpadTraversalPolicy.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace zel::test {
namespace {

// Along a row first: rails build only the cards in view, and a vertical move that
// scrolls the page away drops the card it started from.
constexpr std::array arrowKeys{Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down};
// How many presses of one arrow that only scroll the page on the walk makes from a control.
constexpr int kScrollsPerArrow = 20;

// Where a move runs across its line: from `from` to `to`, both included.
struct Stretch {
    int from = 0;
    int to = 0;

    Stretch joined(const QRect &rect) const { return {std::min(from, rect.left()), std::max(to, rect.right())}; }
};

// Whether the candidate stands wholly between the two along the move, and across it
// within the stretch.
bool between(const QRect &candidate, const QRect &from, const QRect &to, const Stretch &stretch, Qt::Key key)
{
    if (candidate.right() < stretch.from || candidate.left() > stretch.to)
        return false;
    return key == Qt::Key_Up ? candidate.bottom() < from.top() && candidate.top() > to.bottom()
                             : candidate.top() > from.bottom() && candidate.bottom() < to.top();
}

// Whether the control's middle shows in every scroll view around it.
bool inView(const QWidget *control)
{
    for (const QWidget *w = control->parentWidget(); w; w = w->parentWidget())
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w))
            if (!area->viewport()->rect().contains(control->mapTo(area->viewport(), control->rect().center())))
                return false;
    return true;
}

// Where the area's controls shown in their views stood as a key was pressed.
using Shown = QList<std::pair<QPointer<QWidget>, QRect>>;

Shown shownIn(QWidget *area)
{
    Shown shown;
    for (QWidget *control : controlsIn(area))
        if (inView(control))
            shown.append({control, FocusTree::windowRect(control)});
    return shown;
}

// Another list standing wholly between the control moved from and the list entered (or
// the spanning control reached): a row of the page passed over, wherever across the
// list entered and the control moved from its items' middles stand.
QStringList listsPassedOver(const Shown &before, const ArrowPress &press, const QRect &reached)
{
    const QWidget *entered = sectionAround(press.to);
    const QWidget *left = sectionAround(press.from);
    QRect span = press.fromRect.united(reached);
    if (entered && entered != left)
        for (const auto &[control, rect] : before)
            if (control && sectionAround(control) == entered)
                span = span.united(rect);
    QStringList over;
    for (const auto &[control, rect] : before) {
        const QWidget *list = control ? sectionAround(control) : nullptr;
        if (!list || list == entered || list == left || FocusTree::standsAtFoot(control)
            || DpadTraversalPolicy::groupAround(control) != DpadTraversalPolicy::groupAround(press.from))
            continue;
        if (between(rect, press.fromRect, reached, Stretch{span.left(), span.right()}, press.key)
            && rect.center().x() >= span.left() && rect.center().x() <= span.right())
            over << describe(control);
    }
    return over;
}

// What a press passed over, by where everything stood as it was pressed.
QStringList passedOver(const Shown &before, const ArrowPress &press)
{
    QStringList over;
    if ((press.key != Qt::Key_Up && press.key != Qt::Key_Down) || !press.to)
        return over;
    const auto reached = std::find_if(before.cbegin(), before.cend(), [&](const auto &shown) { return shown.first == press.to; });
    const bool upFromTheFoot = press.key == Qt::Key_Up && FocusTree::standsAtFoot(press.from);
    // Entering a list lands on its remembered or chosen item, wherever that is: only
    // another list is passed over on the way.
    if (const QWidget *entered = sectionAround(press.to); entered && entered != sectionAround(press.from))
        return reached == before.cend() || upFromTheFoot ? over : listsPassedOver(before, press, reached->second);
    if (reached == before.cend())
        return over;
    if (FocusTree::isWide(press.to) && !upFromTheFoot)
        over = listsPassedOver(before, press, reached->second);
    // A move passes over what stands between across the middle of the control moved
    // from (across the whole of a row of a list), and across the control it reaches
    // straight ahead unless that spans its row (the hero under the rails), or anywhere
    // along the two when both span their rows. Up from the chrome at the window's foot
    // enters the page from below as a whole: over nothing standing anywhere between.
    const QRect from = press.fromRect;
    const bool spanning = FocusTree::isWide(press.from) && FocusTree::isWide(press.to);
    Stretch stretch = spanning || FocusTree::isRow(press.from) ? Stretch{from.left(), from.right()}
                                                               : Stretch{from.center().x(), from.center().x()};
    const bool ahead = reached->second.right() >= stretch.from && reached->second.left() <= stretch.to;
    if (spanning || (ahead && !FocusTree::isWide(press.to)))
        stretch = stretch.joined(reached->second);
    if (press.key == Qt::Key_Up && FocusTree::standsAtFoot(press.from))
        stretch = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (const auto &[control, rect] : before) {
        // (The chrome at the window's foot floats over the page's rows; the sidebar
        // stands beside the page.)
        if (!control || contains(control, press.from) || contains(press.from, control) || contains(control, press.to)
            || contains(press.to, control) || FocusTree::standsAtFoot(control)
            || DpadTraversalPolicy::groupAround(control) != DpadTraversalPolicy::groupAround(press.from))
            continue;
        if (between(rect, from, reached->second, stretch, press.key) && !over.contains(describe(control)))
            over << describe(control);
    }
    return over;
}

QWidget *findIn(QWidget *section, const QString &key)
{
    for (QWidget *widget : controlsIn(section))
        if (sectionKeyOf(widget) == key)
            return widget;
    return nullptr;
}

// A control of a control (a card's own play button) shows with the one around it taking
// the focus, which the walk reaches instead.
bool nestedInAControl(const QWidget *control, const QWidget *area)
{
    for (const QWidget *w = control->parentWidget(); w && w != area; w = w->parentWidget())
        if (FocusTree::isCandidate(w))
            return true;
    return false;
}

// What the area's pages build once their views have scrolled over all of it (a rail
// builds its cards only in view), named as the walk tells them apart; the views are left
// where they were.
QStringList builtWhenScrolled(QWidget *window, QWidget *area)
{
    QStringList built;
    for (QAbstractScrollArea *view : area->findChildren<QAbstractScrollArea *>()) {
        QScrollBar *bar = view->verticalScrollBar();
        if (!view->isVisible() || bar->maximum() <= bar->minimum())
            continue;
        const int kept = bar->value();
        for (int value = bar->minimum();; value = std::min(value + std::max(1, bar->pageStep()), bar->maximum())) {
            bar->setValue(value);
            waitSettled(window);
            for (QWidget *control : controlsIn(area))
                if (const QString key = sectionKeyOf(control);
                    !key.isEmpty() && !built.contains(key) && !nestedInAControl(control, area))
                    built << key;
            if (value >= bar->maximum())
                break;
        }
        bar->setValue(kept);
        waitSettled(window);
    }
    return built;
}

}

QString sectionKeyOf(QWidget *widget)
{
    const QWidget *section = sectionAround(widget);
    return section ? SectionFocusScope::of(section)->sectionId() + QStringLiteral(": ") + describe(widget) : QString();
}

ArrowReach walkEveryArrow(QWidget *window, QWidget *area, bool modal)
{
    ArrowReach reach;
    const QString location = appRouter().location();
    QList<QPointer<QWidget>> expected;
    for (QWidget *widget : controlsIn(area))
        expected.append(widget);
    const QPointer<QWidget> first = QApplication::focusWidget();
    const QStringList builtInSections = builtWhenScrolled(window, area);
    if (first)
        first->setFocus(Qt::OtherFocusReason);
    // Held by guarded pointers: a card built anew may take the address of one that was
    // seen and deleted.
    QHash<const QWidget *, QPointer<QWidget>> seen;
    QSet<QString> seenInSections;
    const auto isNew = [&](QWidget *widget) {
        const QString key = sectionKeyOf(widget);
        return seen.value(widget) != widget && (key.isEmpty() || !seenInSections.contains(key));
    };
    const auto markSeen = [&](QWidget *widget) {
        seen.insert(widget, widget);
        if (const QString key = sectionKeyOf(widget); !key.isEmpty())
            seenInSections.insert(key);
    };
    const auto settle = [window] { return waitSettled(window); };
    const auto press = [&](QPointer<QWidget> &from, const QPointer<QWidget> &section, const QString &key,
                           Qt::Key arrow) -> QWidget * {
        if ((!from || !from->isVisible()) && section) {
            scrollIntoView(section);
            settle();
            from = findIn(section, key);
        }
        if (!from || !from->isVisible())
            return nullptr;
        from->setFocus(Qt::OtherFocusReason);
        // Where the user left the page: a control in view is pressed on as it stands.
        if (!inView(from))
            scrollIntoView(from);
        settle();
        if (QApplication::focusWidget() != from)
            return nullptr;
        ArrowPress made{.key = arrow, .from = from, .fromRect = FocusTree::windowRect(from), .fromText = describe(from)};
        // Only Up and Down can pass over a row: where everything stood is kept for them.
        const bool vertical = arrow == Qt::Key_Up || arrow == Qt::Key_Down;
        const Shown before = vertical ? shownIn(area) : Shown();
        QTest::keyClick(from, arrow);
        settle();
        QWidget *now = QApplication::focusWidget();
        made.to = now;
        made.toRect = now ? FocusTree::windowRect(now) : QRect();
        made.toText = describe(now);
        made.fromRectAfter = from && from->isVisible() ? FocusTree::windowRect(from) : QRect();
        made.passedOver = passedOver(before, made);
        reach.presses.append(made);
        if (appRouter().location() != location)
            reach.escape = QStringLiteral("key %1 on %2 went to %3").arg(arrow).arg(made.fromText, appRouter().location());
        else if (modal && !contains(area, now))
            reach.escape = QStringLiteral("key %1 on %2 left the layer for %3").arg(arrow).arg(made.fromText, made.toText);
        return now;
    };
    std::function<void(QWidget *)> explore = [&](QWidget *start) {
        markSeen(start);
        QPointer<QWidget> node = start;
        const QPointer<QWidget> section = sectionAround(start);
        const QString key = sectionKeyOf(start);
        // A press that only scrolled the page on is made again, as the user does, until the
        // focus moves or the page no longer scrolls.
        const auto onlyScrolled = [&] {
            const ArrowPress &last = reach.presses.constLast();
            return last.to == last.from && !last.fromRectAfter.isEmpty() && last.fromRectAfter != last.fromRect;
        };
        for (Qt::Key arrow : arrowKeys) {
            QWidget *now = press(node, section, key, arrow);
            for (int again = 0; now && reach.escape.isEmpty() && onlyScrolled() && again < kScrollsPerArrow; ++again)
                now = press(node, section, key, arrow);
            if (!reach.escape.isEmpty())
                return;
            if (now && contains(area, now) && isNew(now))
                explore(now);
            if (!reach.escape.isEmpty())
                return;
        }
    };
    explore(QApplication::focusWidget());
    if (!reach.escape.isEmpty())
        return reach;
    for (const QPointer<QWidget> &widget : expected)
        if (widget && widget->isVisible() && isNew(widget))
            reach.unreached << describe(widget);
    for (const QString &key : builtInSections)
        if (!seenInSections.contains(key) && !reach.unreached.contains(key))
            reach.unreached << key;
    return reach;
}

}
