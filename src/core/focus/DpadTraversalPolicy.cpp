#include "DpadTraversalPolicy.h"

#include "DpadKeys.h"
#include "FocusTree.h"
#include "SectionFocusScope.h"
#include "base/DynamicProperty.h"
#include "base/ProcessServices.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScrollArea>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// The rules of an arrow move, in the order a move applies them, each with the case that
// needs it. A new rule goes here first, with its case, and a test that walks that case.
//  1. The focused control keeps the arrows it uses: a text field Left and Right (a
//     one-line field lets Up and Down go), a spin box or multi-line text all four, and a
//     control that claims a key through ShortcutOverride (a tab bar, a slider).
//  2. A floating control is a detour: Up, or the way back, returns to the control the
//     focus came from (the Downloads button entered from a row goes back to that row).
//  3. The nearest scope is searched first, then the ones around it; Left and Right stay
//     inside a list (a rail's last card does not jump to the next rail).
//  4. From a page's body, the body's controls come first and its chrome only when none
//     lies that way (Back and the Downloads button are not taken for the next row).
//  5. Up and Down keep to the part of the window they start in (the sidebar beside the
//     page), except that Down goes on from the sidebar's foot to the chrome at the
//     window's foot (the Downloads button, without scrolling through the page to it).
//  6. The chrome at the window's foot is entered by Down, or across from a control level
//     with it, never by Up (the mini player is not the row above a page's top).
//  7. A control scrolled out of its view is reached only by a move heading into the view
//     from beyond that edge (Down from the mini player never lands under the page).
//  8. Up and Down skip a control nested in the one moved from, or around it (a tile's
//     own button is not the row below the tile).
//  9. The nearest control that way wins, sideways distance weighing five times the
//     distance ahead; a control lying across the line of the move counts as straight
//     ahead (a wide button under a short link), as does a wide control or a list's row
//     (a seek bar, a track row) anywhere along its length.
// 10. A move passes over nothing standing between the control moved from and the one it
//     would reach: the nearest of those comes first (the level chips between an avatar
//     and a form's Save; the page's last row first going up from the foot). Up and Down
//     pass over no list standing between anywhere across the list or spanning row they
//     would enter (the season chips between a series' Play and its episodes, the level
//     chips between a narrow window's Save and the avatars). Down from a page's top
//     chrome passes over nothing standing above the control it reaches across its width
//     (a playlist's Play beside its artwork, under Back).
// 11. A control nested in a list's row that the move also reaches is entered through the
//     row (a download's Export after the download).
// 12. Entering another list lands on the item it remembers or chooses, not on the
//     nearest one (a rail returns to the card left).
// 13. Up or Down that finds nothing of the page that way, or only the chrome at the foot,
//     scrolls the page's view on while it can (a film's More like this builds its cards
//     only once in view, under a mini player in a small window).
// 14. With nowhere to go the focus stays where it is (a button would otherwise turn the
//     arrow into Tab and wrap round to the far side of the screen).

namespace zel {
namespace {

constexpr char groupProperty[] = "zel_dpad_group";
constexpr char stripProperty[] = "zel_dpad_strip";
constexpr char cameFromProperty[] = "zel_dpad_came_from";

using Direction = DpadTraversalPolicy::Direction;

std::optional<Direction> directionOf(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return Direction::up;
    case Qt::Key_Right:
        return Direction::right;
    case Qt::Key_Down:
        return Direction::down;
    case Qt::Key_Left:
        return Direction::left;
    default:
        return std::nullopt;
    }
}

// Multi-line text, spin boxes and editable combo boxes use every arrow; a one-line
// field only the horizontal ones, so Up and Down leave it.
bool keepsOwnArrow(const QWidget *widget, Direction direction)
{
    if (qobject_cast<const QLineEdit *>(widget))
        return direction == Direction::left || direction == Direction::right;
    if (qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    auto *combo = qobject_cast<const QComboBox *>(widget);
    return combo && combo->isEditable();
}

bool claimsKey(QWidget *widget, const QKeyEvent *key)
{
    QKeyEvent probe(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text());
    probe.ignore();
    QCoreApplication::sendEvent(widget, &probe);
    return probe.isAccepted();
}

// The part of the window whose arrows the policy governs (the routed view, the sidebar,
// a layer) nearest around the widget; none outside them.
const QWidget *groupOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (dynamicProperty(w, groupProperty).toBool() || FocusTree::isModalScope(w))
            return w;
    }
    return nullptr;
}

// A control's place for a vertical move: a row inside a strip spans the strip's width.
QRectF extentOf(const QWidget *control, bool vertical)
{
    QRectF rect(FocusTree::windowRect(control));
    if (!vertical || !FocusTree::isRow(control))
        return rect;
    const QWidget *group = groupOf(control);
    for (const QWidget *w = control->parentWidget(); w && w != group; w = w->parentWidget()) {
        if (dynamicProperty(w, stripProperty).toBool()) {
            const QRect strip = FocusTree::windowRect(w);
            rect.setLeft(strip.left());
            rect.setRight(strip.right());
            break;
        }
    }
    return rect;
}

// Where a control lies across the line of a move: its middle, or its whole length when
// it counts as spanning its row.
struct Across {
    qreal from = 0.0;
    qreal to = 0.0;
    qreal middle = 0.0;
};

Across acrossOf(const QRectF &rect, bool vertical, bool whole)
{
    const qreal from = vertical ? rect.left() : rect.top();
    const qreal to = vertical ? rect.right() : rect.bottom();
    const qreal middle = (from + to) / 2;
    return whole ? Across{from, to, middle} : Across{middle, middle, middle};
}

// How far the candidate lies beside the line of the move: between middles, or, where a
// wide candidate or a row moved from spans the other, the gap between their extents.
qreal lateralOf(const Across &candidate, const Across &current)
{
    return std::max({candidate.from - current.to, current.from - candidate.to, qreal(0)});
}

// Which of a scope's candidates a pass weighs: from a page's body, its body first and
// then its chrome; from the chrome, all of them.
enum class Part { body, chrome, all };

bool inPart(const QWidget *candidate, Part part)
{
    return part == Part::all || FocusTree::isChrome(candidate) == (part == Part::chrome);
}

// Whether a move from outside a scroll view may reach the candidate in it: what shows
// of it, or, when the move heads into the view from beyond an edge, what is scrolled
// out past that edge (the plans above a sheet's footer). A move heading away from a view
// never reaches into it for a row scrolled out of sight (Down from the mini player at
// the window's foot, under the page).
bool reachableFrom(const QWidget *candidate, const QWidget *current, Direction direction)
{
    const QPointF c = QRectF(FocusTree::windowRect(current)).center();
    for (const QWidget *w = candidate->parentWidget(); w; w = w->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(w);
        if (!area)
            continue;
        if (FocusTree::isInside(current, area))
            break;
        if (area->viewport()->rect().contains(candidate->mapTo(area->viewport(), candidate->rect().center())))
            continue;
        const QRectF view(FocusTree::windowRect(area->viewport()));
        const bool intoTheView = (direction == Direction::up && c.y() > view.bottom())
                                 || (direction == Direction::down && c.y() < view.top())
                                 || (direction == Direction::left && c.x() > view.right())
                                 || (direction == Direction::right && c.x() < view.left());
        if (!intoTheView)
            return false;
    }
    return true;
}

// The list (a focus section) the widget is an item of, or nullptr.
const QWidget *sectionAround(const QWidget *widget)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (SectionFocusScope::isSection(w))
            return w;
    return nullptr;
}

bool level(const QRectF &a, const QRectF &b) { return a.top() < b.bottom() && b.top() < a.bottom(); }

struct Weighed {
    QWidget *widget = nullptr;
    QRectF rect;
    qreal score = 0;
    qreal offset = 0;
    bool ahead = false;

    bool beats(const Weighed &other) const
    {
        return score < other.score || (score == other.score && offset < other.offset);
    }
};

// Whether the candidate stands wholly between the control moved from and the one a move
// would reach, along the move, and across it within the stretch given: a row the move
// would pass over.
bool liesBetween(const QRectF &candidate, const QRectF &from, const QRectF &to, const Across &stretch,
                 Direction direction)
{
    const bool vertical = direction == Direction::up || direction == Direction::down;
    const qreal candidateFrom = vertical ? candidate.left() : candidate.top();
    const qreal candidateTo = vertical ? candidate.right() : candidate.bottom();
    if (candidateTo < stretch.from || candidateFrom > stretch.to)
        return false;
    switch (direction) {
    case Direction::up:
        return candidate.bottom() <= from.top() && candidate.top() >= to.bottom();
    case Direction::down:
        return candidate.top() >= from.bottom() && candidate.bottom() <= to.top();
    case Direction::left:
        return candidate.right() <= from.left() && candidate.left() >= to.right();
    case Direction::right:
        return candidate.left() >= from.right() && candidate.right() <= to.left();
    }
    return false;
}

QWidget *winnerIn(const QWidget *scope, const QWidget *current, Direction direction, const QWidget *confinedTo,
                  Part part)
{
    const QRectF currentRect(FocusTree::windowRect(current));
    const QPointF c = currentRect.center();
    const bool vertical = direction == Direction::up || direction == Direction::down;
    const Across line = acrossOf(extentOf(current, vertical), vertical, vertical && FocusTree::isRow(current));
    // The sidebar stands beside the page: Up and Down keep to the one they start in.
    const QWidget *column = vertical ? groupOf(current) : nullptr;
    const bool fromFoot = FocusTree::standsAtFoot(current);
    const bool fromTopChrome = !fromFoot && FocusTree::isChrome(current);
    QList<Weighed> weighed;
    for (QWidget *candidate : FocusTree::directionalCandidates(scope)) {
        if (candidate == current || !inPart(candidate, part))
            continue;
        // A control nested in the one moved from (a tile's own button), or around it,
        // lies on it: Up and Down go on to the row above or below.
        if (vertical && (FocusTree::isInside(candidate, current) || FocusTree::isInside(current, candidate)))
            continue;
        if (const QWidget *group = column ? groupOf(candidate) : nullptr;
            group && group != column && !(direction == Direction::down && FocusTree::standsAtFoot(candidate)))
            continue;
        if (confinedTo) {
            const QWidget *nearest = FocusTree::enclosingScope(candidate);
            if (nearest != confinedTo && SectionFocusScope::isSection(nearest))
                continue;
        }
        const QRectF rect(FocusTree::windowRect(candidate));
        // The chrome at the window's foot is entered from the page by Down, or across
        // from a control level with it.
        if (!fromFoot && FocusTree::standsAtFoot(candidate)
            && (direction == Direction::up || (!vertical && !level(currentRect, rect))))
            continue;
        if (!reachableFrom(candidate, current, direction))
            continue;
        const QPointF p = rect.center();
        qreal forward = 0;
        switch (direction) {
        case Direction::up:
            forward = c.y() - p.y();
            break;
        case Direction::right:
            forward = p.x() - c.x();
            break;
        case Direction::down:
            forward = p.y() - c.y();
            break;
        case Direction::left:
            forward = c.x() - p.x();
            break;
        }
        if (forward < DpadTraversalPolicy::minForward)
            continue;
        const QRectF extent = extentOf(candidate, vertical);
        const Across across = acrossOf(extent, vertical, FocusTree::isWide(candidate));
        // A control lying across the line of the move is straight ahead, however far its
        // middle is from it: a wide button under a short link.
        const bool ahead = lateralOf(acrossOf(extent, vertical, true), line) == 0;
        const qreal score = forward + (ahead ? 0 : DpadTraversalPolicy::lateralWeight * lateralOf(across, line));
        // Level with each other under a row, the one nearest its middle comes first.
        weighed.append({candidate, rect, score, std::abs(across.middle - line.middle), ahead});
    }
    const Weighed *best = nullptr;
    for (const Weighed &candidate : weighed)
        if (!best || candidate.beats(*best))
            best = &candidate;
    // A move passes over nothing standing between: across its line (a sheet's field
    // between its footer and the chips above), across the control straight ahead it
    // would reach unless that spans its row (the level chips between an avatar and a
    // form's Save, but not a rail's See All under the hero), anywhere along the two when
    // both span their rows (the chips between two sliders), and anywhere at all when it
    // goes up from the chrome at the window's foot into the page (the page's last row
    // first). Of what stands there, the best comes first, until nothing does.
    // (Bounded: controls of no height may stand between each other.)
    const QWidget *section = sectionAround(current);
    const auto stretchTo = [&](const Weighed &reached) {
        if (fromFoot && direction == Direction::up)
            return Across{-std::numeric_limits<qreal>::infinity(), std::numeric_limits<qreal>::infinity(), 0};
        if (fromTopChrome && direction == Direction::down)
            return acrossOf(reached.rect, vertical, true);
        const bool spanning = FocusTree::isWide(current) && FocusTree::isWide(reached.widget);
        // Entering a list lands on its remembered item, not where the candidate stands.
        const QWidget *entered = sectionAround(reached.widget);
        if (!spanning && (!reached.ahead || FocusTree::isWide(reached.widget) || (entered && entered != section)))
            return line;
        const Across to = acrossOf(reached.rect, vertical, true);
        const Across from = spanning ? acrossOf(currentRect, vertical, true) : line;
        return Across{std::min(to.from, from.from), std::max(to.to, from.to), 0};
    };
    // A list standing between is a row of the page across the whole of the list or
    // spanning row the move would enter, wherever its own items stand across it.
    const auto listStretchTo = [&](const Weighed &reached) -> std::optional<Across> {
        if (!vertical || (fromFoot && direction == Direction::up))
            return std::nullopt;
        const QWidget *entered = sectionAround(reached.widget);
        const bool entersList = entered && entered != section;
        if (!entersList && !FocusTree::isWide(reached.widget))
            return std::nullopt;
        QRectF span = reached.rect;
        if (entersList)
            for (const QWidget *item : FocusTree::directionalCandidates(scope))
                if (sectionAround(item) == entered)
                    span = span.united(QRectF(FocusTree::windowRect(item)));
        const Across to = acrossOf(span, vertical, true);
        const Across from = acrossOf(currentRect, vertical, true);
        return Across{std::min(to.from, from.from), std::max(to.to, from.to), 0};
    };
    // (By its items' middles: a list in a column beside, whose edge only touches the
    // span, stands beside the way rather than on it.)
    const auto middleAcross = [](const QRectF &rect) {
        return QRectF(rect.center().x(), rect.top(), 0, rect.height());
    };
    const auto inAnotherList = [&](const Weighed &candidate, const Weighed &reached) {
        const QWidget *list = sectionAround(candidate.widget);
        return list && list != section && list != sectionAround(reached.widget);
    };
    const Weighed *between = best;
    for (qsizetype step = 0; between && step <= weighed.size(); ++step) {
        best = between;
        between = nullptr;
        const Across stretch = stretchTo(*best);
        const std::optional<Across> listStretch = listStretchTo(*best);
        for (const Weighed &candidate : weighed)
            if (&candidate != best
                && (liesBetween(candidate.rect, currentRect, best->rect, stretch, direction)
                    || (listStretch && inAnotherList(candidate, *best)
                        && liesBetween(middleAcross(candidate.rect), currentRect, best->rect, *listStretch, direction)))
                && (!between || candidate.beats(*between)))
                between = &candidate;
    }
    if (!best)
        return nullptr;
    // A control nested in a row of a list that the move also reaches (a download's own
    // Export) is entered from outside through the row: the row first, so that Return
    // plays it, then its buttons across it.
    for (QWidget *around = best->widget->parentWidget(); around && around != scope; around = around->parentWidget()) {
        if (FocusTree::isInside(current, around))
            break;
        if (!FocusTree::isRow(around))
            continue;
        for (const Weighed &candidate : weighed)
            if (candidate.widget == around)
                return around;
    }
    return best->widget;
}

// A control floating over the page is a detour: Up, or the way back towards the control
// the focus came from, returns there rather than to whatever scores best from the
// corner it floats in.
QWidget *wayBack(const QWidget *current, Direction direction)
{
    if (!FocusTree::floats(current))
        return nullptr;
    QWidget *from = dynamicProperty(current, cameFromProperty).value<QPointer<QWidget>>();
    if (!from || !FocusTree::isCandidate(from) || FocusTree::isInside(from, current))
        return nullptr;
    const QPointF c = QRectF(FocusTree::windowRect(current)).center();
    const QPointF p = QRectF(FocusTree::windowRect(from)).center();
    switch (direction) {
    case Direction::up:
        return from;
    case Direction::left:
        return c.x() - p.x() >= DpadTraversalPolicy::minForward ? from : nullptr;
    case Direction::right:
        return p.x() - c.x() >= DpadTraversalPolicy::minForward ? from : nullptr;
    case Direction::down:
        return nullptr;
    }
    return nullptr;
}

// Up or Down that finds nothing of the page that way, or only the chrome at the window's
// foot, while a view around the control moved from can still scroll that way, scrolls it
// on instead: what it has not shown yet (a rail that builds its cards once in view, a
// synopsis) comes into sight before the focus leaves the page. The control moved from
// stays in sight.
bool scrollOnToward(const QWidget *current, Direction direction)
{
    if (direction != Direction::up && direction != Direction::down)
        return false;
    const bool down = direction == Direction::down;
    for (const QWidget *w = current->parentWidget(); w; w = w->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(w);
        if (!area)
            continue;
        QScrollBar *bar = area->verticalScrollBar();
        if (down ? bar->value() >= bar->maximum() : bar->value() <= bar->minimum())
            continue;
        const QRect shown(current->mapTo(area->viewport(), QPoint()), current->size());
        const int room = down ? shown.top() : area->viewport()->height() - 1 - shown.bottom();
        const int step = std::min(room, area->viewport()->height() / 2);
        if (step <= 0)
            return false;
        bar->setValue(bar->value() + (down ? step : -step));
        return true;
    }
    return false;
}

}

DpadTraversalPolicy &DpadTraversalPolicy::router()
{
    return ProcessServices::get([] {
        std::unique_ptr<DpadTraversalPolicy> policy(new DpadTraversalPolicy());
        qApp->installEventFilter(policy.get());
        return policy;
    });
}

void DpadTraversalPolicy::install(QWidget *group)
{
    router();
    group->setProperty(groupProperty, true);
}

bool DpadTraversalPolicy::governs(const QWidget *widget) { return groupOf(widget) != nullptr; }

const QWidget *DpadTraversalPolicy::groupAround(const QWidget *widget) { return groupOf(widget); }

void DpadTraversalPolicy::markStrip(QWidget *strip) { strip->setProperty(stripProperty, true); }

QWidget *DpadTraversalPolicy::targetInDirection(const QWidget *current, Direction direction)
{
    if (QWidget *back = wayBack(current, direction))
        return back;
    const bool horizontal = direction == Direction::left || direction == Direction::right;
    const QWidget *currentScope = FocusTree::scopeOf(current);
    const QWidget *confinedTo = horizontal && SectionFocusScope::isSection(currentScope) ? currentScope : nullptr;

    const bool fromChrome = FocusTree::isChrome(current);
    QWidget *winner = nullptr;
    for (const QWidget *scope = currentScope; scope && !winner; scope = FocusTree::parentScope(scope)) {
        if (fromChrome) {
            winner = winnerIn(scope, current, direction, confinedTo, Part::all);
            continue;
        }
        winner = winnerIn(scope, current, direction, confinedTo, Part::body);
        if (!winner)
            winner = winnerIn(scope, current, direction, confinedTo, Part::chrome);
    }
    if (!winner)
        return nullptr;
    const QWidget *winnerScope = FocusTree::scopeOf(winner);
    if (winnerScope != currentScope) {
        // A section that holds a page's Back beside its own controls is entered from the
        // body on its controls, not on the chrome.
        QWidget *entry = SectionFocusScope::resolveEntry(winnerScope);
        if (entry && (fromChrome || !FocusTree::isChrome(entry) || FocusTree::isChrome(winner)))
            return entry;
    }
    return winner;
}

bool DpadTraversalPolicy::inDirection(QWidget *current, Direction direction)
{
    QWidget *target = targetInDirection(current, direction);
    const bool leavesForTheFoot = target && FocusTree::standsAtFoot(target) && !FocusTree::standsAtFoot(current);
    if ((!target || leavesForTheFoot) && scrollOnToward(current, direction)) {
        // What the view built as it scrolled may lie that way already.
        QWidget *revealed = targetInDirection(current, direction);
        if (!revealed || FocusTree::standsAtFoot(revealed))
            return true;
        target = revealed;
    }
    if (!target)
        return false;
    if (FocusTree::floats(target))
        target->setProperty(cameFromProperty, QVariant::fromValue(QPointer<QWidget>(current)));
    target->setFocus(Qt::OtherFocusReason);
    scrollIntoView(target);
    return true;
}

bool DpadTraversalPolicy::eventFilter(QObject *watched, QEvent *event)
{
    // A scroll area is a container, never a stop of its own: it scrolls to the control
    // that has focus.
    if (event->type() == QEvent::Polish) {
        if (auto *area = qobject_cast<QScrollArea *>(watched))
            area->setFocusPolicy(Qt::NoFocus);
        return false;
    }
    // The way back from a floating control holds while it keeps the focus.
    if (event->type() == QEvent::FocusOut && dynamicProperty(watched, cameFromProperty).isValid()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            watched->setProperty(cameFromProperty, QVariant());
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!isPlainArrowKey(key))
        return false;
    auto *receiver = static_cast<QWidget *>(watched);
    // A window can take keys without being the active one (no window manager, as on a
    // television, or the pointer's window): its own focus widget is where the user is.
    QWidget *current = QApplication::focusWidget();
    if (!current)
        current = receiver->window()->focusWidget();
    if (!current)
        current = receiver->window();
    // The filter sees the event once per widget it bubbles through; act on the first.
    if (receiver != current)
        return false;
    const Direction direction = *directionOf(key->key());
    if (!governs(current) || keepsOwnArrow(current, direction) || claimsKey(current, key))
        return false;
    if (inDirection(current, direction))
        return true;
    // A button would turn an arrow with nowhere to go into Tab and wrap around to the
    // far side of the screen; here the focus stays where it is.
    auto *button = qobject_cast<QAbstractButton *>(current);
    return button && !button->autoExclusive() && !button->group();
}

}
