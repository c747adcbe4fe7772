/*
 * Explores an area depth-first by real arrow key presses, starting from the control that holds the
 * focus. Every press that could be made is recorded with where the focus went and which controls
 * it jumped over. Controls are remembered both by guarded pointer and by section key, because
 * cards may be deleted and built anew while the walk scrolls. The walk stops at the first escape;
 * otherwise it ends by listing the expected controls it never met.
 */
#include "ArrowReach.h"

#include "KeyboardWalkSupport.h"

#include <QHash>
#include <QSet>
#include <array>
#include <functional>

namespace zel::test {
namespace {

// Along a row first: rails build only the cards in view, and a vertical move that
// scrolls the page away drops the card it started from.
constexpr std::array arrowKeys{Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down};

// The candidate must overlap the columns spanned by both ends together and lie strictly between
// them. For Down from a bottom of 100 to a top of 200, a control from 120 to 160 counts, but one
// ending at 200 does not.
bool between(const QRect &candidate, const QRect &from, const QRect &to, Qt::Key key)
{
    const int left = std::min(from.left(), to.left());
    const int right = std::max(from.right(), to.right());
    if (candidate.right() < left || candidate.left() > right)
        return false;
    return key == Qt::Key_Up ? candidate.bottom() < from.top() && candidate.top() > to.bottom()
                             : candidate.top() > from.bottom() && candidate.bottom() < to.top();
}

// Uses the origin's place after the press, since the press may scroll the page and the target is
// measured after it too. An origin that is gone or hidden by then has an empty rectangle, and
// nothing is reported.
QStringList passedOver(QWidget *area, const ArrowPress &press)
{
    QStringList over;
    if ((press.key != Qt::Key_Up && press.key != Qt::Key_Down) || !press.to || press.fromRectAfter.isEmpty())
        return over;
    // Entering a list lands on its remembered or chosen item, wherever that is.
    if (const QWidget *entered = sectionAround(press.to); entered && entered != sectionAround(press.from))
        return over;
    for (QWidget *control : controlsIn(area)) {
        // (The chrome at the window's foot floats over the page's rows.)
        if (contains(control, press.from) || contains(press.from, control) || contains(control, press.to)
            || contains(press.to, control) || FocusTree::standsAtFoot(control))
            continue;
        if (between(FocusTree::windowRect(control), press.fromRectAfter, press.toRect, press.key))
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

}

// Names a control by its section and description, so a rebuilt card is still recognised. Outside a
// section the key is empty and only the pointer identifies the control.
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
    // Held by guarded pointers: a card built anew may take the address of one that was
    // seen and deleted.
    QHash<const QWidget *, QPointer<QWidget>> seen;
    QSet<QString> seenInSections;
    // A deleted widget's guarded pointer reads null, so a new widget at the same address still
    // counts as new unless its section key was seen.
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
        // Exploring deeper may have scrolled the origin away or deleted it; its section is brought
        // back into view and the card looked up again by key.
        if ((!from || !from->isVisible()) && section) {
            scrollIntoView(section);
            settle();
            from = findIn(section, key);
        }
        if (!from || !from->isVisible())
            return nullptr;
        from->setFocus(Qt::OtherFocusReason);
        scrollIntoView(from);
        settle();
        if (QApplication::focusWidget() != from)
            return nullptr;
        ArrowPress made{.key = arrow, .from = from, .fromRect = FocusTree::windowRect(from), .fromText = describe(from)};
        QTest::keyClick(from, arrow);
        settle();
        QWidget *now = QApplication::focusWidget();
        made.to = now;
        made.toRect = now ? FocusTree::windowRect(now) : QRect();
        made.toText = describe(now);
        // The key press itself may have destroyed or hidden the origin, hence the second check.
        made.fromRectAfter = from && from->isVisible() ? FocusTree::windowRect(from) : QRect();
        made.passedOver = passedOver(area, made);
        reach.presses.append(made);
        // A changed location is an escape in any walk; focus leaving the area is one only for a
        // modal layer.
        if (appRouter().location() != location)
            reach.escape = QStringLiteral("key %1 on %2 went to %3").arg(arrow).arg(made.fromText, appRouter().location());
        else if (modal && !contains(area, now))
            reach.escape = QStringLiteral("key %1 on %2 left the layer for %3").arg(arrow).arg(made.fromText, made.toText);
        return now;
    };
    std::function<void(QWidget *)> explore = [&](QWidget *start) {
        markSeen(start);
        QPointer<QWidget> node = start;
        // Section and key are taken now, while the control surely exists, so that later arrows can
        // find its replacement.
        const QPointer<QWidget> section = sectionAround(start);
        const QString key = sectionKeyOf(start);
        for (Qt::Key arrow : arrowKeys) {
            QWidget *now = press(node, section, key, arrow);
            if (!reach.escape.isEmpty())
                return;
            if (now && contains(area, now) && isNew(now))
                explore(now);
            // The nested walk may have escaped, and further presses would then act on the wrong
            // page.
            if (!reach.escape.isEmpty())
                return;
        }
    };
    explore(QApplication::focusWidget());
    if (!reach.escape.isEmpty())
        return reach;
    // Controls deleted or hidden by now are left out, as they can't be judged.
    for (const QPointer<QWidget> &widget : expected)
        if (widget && widget->isVisible() && isNew(widget))
            reach.unreached << describe(widget);
    return reach;
}

}
