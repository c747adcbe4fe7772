/*
 * Tracks the live section scopes in one process-wide list and decides which item of a section
 * takes the focus. Focus changes arrive through QApplication::focusChanged and are written to
 * SectionFocusRegistry; entry() reads that memory back when a section is restored. A section also
 * tries to restore itself a frame after it first becomes visible, and tries again on later frames
 * while it has no item to focus. The memory is keyed by section and item ids, not by widgets, so a
 * rebuilt page can find its item again.
 */
#include "SectionFocusScope.h"

#include "DpadInitialFocus.h"
#include "FocusRoute.h"
#include "FocusTree.h"
#include "FormFactor.h"
#include "FrameScheduler.h"
#include "SectionFocusItem.h"
#include "SectionFocusRegistry.h"

#include <QApplication>
#include <QHash>
#include <QWidget>

namespace zel {
namespace {

// Holds plain pointers: the constructor adds and the destructor removes, and lookups rely on the
// two staying in step.
QList<SectionFocusScope *> &liveSections()
{
    static QList<SectionFocusScope *> sections;
    return sections;
}

int depthOf(const QWidget *widget)
{
    int depth = 0;
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        ++depth;
    return depth;
}

// The section the widget's item belongs to: the nearest section scope above the item.
const QWidget *sectionOfItem(const QWidget *item)
{
    // Starts at the parent, so an item that is itself a section scope counts for the section
    // around it.
    for (const QWidget *w = item->parentWidget(); w; w = w->parentWidget()) {
        if (SectionFocusScope::isSection(w))
            return w;
    }
    return nullptr;
}

}

SectionFocusScope::SectionFocusScope(QWidget *scope, const QString &sectionId)
    : QObject(scope), m_scope(scope), m_sectionId(sectionId)
{
    FocusTree::markScope(scope);
    liveSections().append(this);
    scope->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { onFocusChanged(now); });
    // A scope that is already visible sends no Show event for this appearance, so the first
    // restore is scheduled here. Setting the flag keeps a later hide and show from scheduling
    // another.
    if (scope->isVisible()) {
        m_firstFrameSeen = true;
        FrameScheduler::afterNextFrame(this, [this] { selfRestore(0); });
    }
}

SectionFocusScope::~SectionFocusScope()
{
    liveSections().removeAll(this);
}

SectionFocusScope *SectionFocusScope::attach(QWidget *scope, const QString &sectionId)
{
    return new SectionFocusScope(scope, sectionId);
}

SectionFocusScope *SectionFocusScope::of(const QWidget *widget)
{
    for (SectionFocusScope *section : liveSections()) {
        if (section->m_scope == widget)
            return section;
    }
    return nullptr;
}

bool SectionFocusScope::isSection(const QWidget *widget)
{
    return widget && of(widget) != nullptr;
}

QWidget *SectionFocusScope::resolveEntry(const QWidget *widget)
{
    SectionFocusScope *section = of(widget);
    return section ? section->entry() : nullptr;
}

bool SectionFocusScope::restore(const QString &sectionId, const QWidget *within)
{
    for (SectionFocusScope *section : liveSections()) {
        // The first match decides: when it has no item to focus, the result is false and no later
        // section with the same id is tried.
        if (section->m_sectionId == sectionId && FocusTree::isInside(section->m_scope, within))
            return section->restoreHere();
    }
    return false;
}

QList<SectionFocusScope::LiveItem> SectionFocusScope::liveItems() const
{
    QList<LiveItem> items;
    QHash<QString, int> depthOfItem;
    for (QWidget *candidate : FocusTree::traversalDescendants(m_scope)) {
        QWidget *item = SectionFocusItem::itemAround(candidate);
        // An item counts only when its nearest section is this one, which leaves the items of a
        // nested section to that section.
        if (!item || sectionOfItem(item) != m_scope)
            continue;
        const QString id = *SectionFocusItem::idOf(item);
        const int depth = depthOf(candidate);
        auto known = depthOfItem.find(id);
        // With candidates of one item at depths 7, 5 and 5, the first adds the entry, the second
        // takes it over and the third changes nothing, as the test is strict. The entry keeps its
        // place in the list when its widget is replaced.
        if (known == depthOfItem.end()) {
            depthOfItem.insert(id, depth);
            items.append({id, candidate});
        } else if (depth < *known) {
            *known = depth;
            for (LiveItem &live : items) {
                if (live.id == id)
                    live.widget = candidate;
            }
        }
    }
    return items;
}

QWidget *SectionFocusScope::entry() const
{
    const QList<LiveItem> items = liveItems();
    if (items.isEmpty())
        return nullptr;
    for (const LiveItem &item : items) {
        if (SectionFocusItem::isChosen(SectionFocusItem::itemAround(item.widget)))
            return item.widget;
    }
    if (auto remembered = SectionFocusRegistry::instance().rememberedItem(m_sectionId)) {
        for (const LiveItem &item : items) {
            if (item.id == *remembered)
                return item.widget;
        }
    }
    const bool rtl = m_scope->layoutDirection() == Qt::RightToLeft;
    QWidget *first = nullptr;
    QRect best;
    for (const LiveItem &item : items) {
        const QRect r = FocusTree::windowRect(item.widget);
        // Tops are compared exactly, and the side matters only on a tie: an item at top 40, left
        // 300 comes before one at top 41, left 20. Right to left, the larger right edge wins the
        // tie.
        const bool better = !first || r.top() < best.top()
                            || (r.top() == best.top() && (rtl ? r.right() > best.right() : r.left() < best.left()));
        if (better) {
            first = item.widget;
            best = r;
        }
    }
    return first;
}

bool SectionFocusScope::restoreHere()
{
    QWidget *target = entry();
    if (!target)
        return false;
    target->setFocus(Qt::OtherFocusReason);
    scrollIntoView(target);
    return true;
}

void SectionFocusScope::onFocusChanged(QWidget *now)
{
    // A stand-in focus is not the user's choice: it leaves the memory as it was.
    if (!now || !FocusTree::isInside(now, m_scope) || now == DpadInitialFocus::provisional())
        return;
    QWidget *item = SectionFocusItem::itemAround(now);
    if (!item || sectionOfItem(item) != m_scope)
        return;
    // Two memories are kept: the item within the section, and the section within the page's route.
    // The second tells selfRestore which of a page's sections may take the focus.
    SectionFocusRegistry::instance().remember(m_sectionId, *SectionFocusItem::idOf(item));
    if (auto routeKey = focusRouteKeyOf(m_scope))
        SectionFocusRegistry::instance().rememberSection(*routeKey, m_sectionId);
}

void SectionFocusScope::selfRestore(int attempt)
{
    const auto routeKey = focusRouteKeyOf(m_scope);
    if (!routeKey)
        return;
    const auto remembered = SectionFocusRegistry::instance().rememberedSection(*routeKey);
    // The page was left on another section, or on a control outside any: that takes
    // the focus back.
    if ((remembered && *remembered != m_sectionId) || SectionFocusRegistry::instance().rememberedControl(*routeKey))
        return;
    QWidget *primary = FocusTree::primaryFocusFor(m_scope);
    // The page's stand-in focus, placed while this remembered section was on its way,
    // gives way to it.
    const bool standIn = remembered && primary && primary == DpadInitialFocus::provisional();
    if ((primary && !FocusTree::isScope(primary) && !standIn) || !dpadPlacementAllowed(m_scope))
        return;
    if (restoreHere()) {
        if (standIn)
            DpadInitialFocus::clearProvisional();
        return;
    }
    // Attempts run from 0 to maxRestoreRetries, so 31 at the most. Each one repeats the checks
    // above, so a focus that settles elsewhere in the meantime ends the retries.
    if (attempt < maxRestoreRetries)
        FrameScheduler::afterNextFrame(this, [this, attempt] { selfRestore(attempt + 1); });
}

bool SectionFocusScope::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scope && event->type() == QEvent::Show && !m_firstFrameSeen) {
        m_firstFrameSeen = true;
        FrameScheduler::afterNextFrame(this, [this] { selfRestore(0); });
    }
    return QObject::eventFilter(watched, event);
}

}
