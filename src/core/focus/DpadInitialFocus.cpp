#include "DpadInitialFocus.h"

#include "FocusRoute.h"
#include "FocusTree.h"
#include "FormFactor.h"
#include "FrameScheduler.h"
#include "SectionFocusItem.h"
#include "SectionFocusRegistry.h"
#include "SectionFocusScope.h"
#include "base/ProcessServices.h"
#include "platform/glass/WidgetScope.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

namespace zel {
namespace {

// Whether every scroll view around the control shows all of it, nothing floating over it.
bool shownWholeInItsViews(const QWidget *control)
{
    for (const QWidget *w = control->parentWidget(); w; w = w->parentWidget())
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w)) {
            const QRect inViewport(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
            if (!area->viewport()->rect().contains(inViewport))
                return false;
        }
    return !FocusTree::floatingOver(control);
}

// Clears the provisional focus on the next key press anywhere, and notes when its
// ring has been painted.
class ProvisionalFocus : public QObject {
public:
    QPointer<QWidget> node;
    DpadInitialFocus::ProvisionalHold hold = DpadInitialFocus::ProvisionalHold::never;
    bool painted = false;
    bool listening = false;

    bool held() const
    {
        return node && hold == DpadInitialFocus::ProvisionalHold::oncePainted && painted && node->isVisible();
    }

    void listen()
    {
        if (listening)
            return;
        listening = true;
        qApp->installEventFilter(this);
    }
    void clear()
    {
        node = nullptr;
        if (listening) {
            listening = false;
            qApp->removeEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            clear();
        else if (event->type() == QEvent::Paint && watched == node && FocusTree::primaryFocusFor(node) == node)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

ProvisionalFocus &provisionalFocus()
{
    return ProcessServices::get([] { return std::make_unique<ProvisionalFocus>(); });
}

// Every page's first focus, to tell whether one is still seeking.
QList<DpadInitialFocus *> &attachedPages()
{
    static QList<DpadInitialFocus *> pages;
    return pages;
}

// Whether the widget shows, or is about to: one just laid into a shown parent shows once
// the event loop gets to it (a title's content replacing its skeleton).
bool showsOrWillShow(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    return widget->isVisible()
           || (parent && parent->isVisible() && widget->isHidden() && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

// The placeholders of controls still to come.
QList<QPointer<QWidget>> &placeholders()
{
    static QList<QPointer<QWidget>> widgets;
    return widgets;
}

// A control of a route's page, named by what stays the same when the page is built
// anew: its object name and which of the page's controls of that name it is.
QString controlKeyIn(const QWidget *routeScope, const QWidget *control)
{
    qsizetype index = 0;
    for (const QWidget *candidate : FocusTree::traversalDescendants(routeScope)) {
        if (candidate == control)
            return control->objectName() + u'#' + QString::number(index);
        if (candidate->objectName() == control->objectName())
            ++index;
    }
    return {};
}

QWidget *controlIn(const QWidget *routeScope, const QString &key)
{
    for (QWidget *candidate : FocusTree::traversalDescendants(routeScope))
        if (controlKeyIn(routeScope, candidate) == key)
            return candidate;
    return nullptr;
}

// The child of `top` whose subtree holds `widget`.
const QWidget *childBelow(const QWidget *top, const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->parentWidget() == top)
            return w;
    }
    return nullptr;
}

}

void DpadInitialFocus::markProvisional(QWidget *widget, ProvisionalHold hold)
{
    ProvisionalFocus &provisional = provisionalFocus();
    const bool hadNone = !provisional.node;
    provisional.node = widget;
    provisional.hold = hold;
    provisional.painted = false;
    if (hadNone)
        provisional.listen();
}

void DpadInitialFocus::clearProvisional()
{
    provisionalFocus().clear();
}

QWidget *DpadInitialFocus::provisional()
{
    return provisionalFocus().node;
}

DpadInitialFocus::DpadInitialFocus(QWidget *page, bool ensureVisible)
    : QObject(page), m_page(page), m_ensureVisible(ensureVisible)
{
    page->installEventFilter(this);
    attachedPages().append(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { noteFocus(now); });
}

DpadInitialFocus::~DpadInitialFocus() { attachedPages().removeOne(this); }

bool DpadInitialFocus::seekingIn(const QWidget *window)
{
    placeholders().removeAll(nullptr);
    const bool awaited = std::any_of(placeholders().cbegin(), placeholders().cend(), [window](const QWidget *placeholder) {
        return showsOrWillShow(placeholder) && placeholder->window() == window;
    });
    return awaited || std::any_of(attachedPages().cbegin(), attachedPages().cend(), [window](const DpadInitialFocus *page) {
        return page->m_seeking && showsOrWillShow(page->m_page) && page->m_page->window() == window;
    });
}

void DpadInitialFocus::awaitControlsBehind(QWidget *placeholder) { placeholders().append(placeholder); }

DpadInitialFocus *DpadInitialFocus::attach(QWidget *page, bool ensureVisible)
{
    auto *initial = new DpadInitialFocus(page, ensureVisible);
    initial->dependenciesChanged();
    return initial;
}

void DpadInitialFocus::dependenciesChanged()
{
    const auto route = FocusRoutes::of(m_page);
    const bool current = route ? route->current : true;
    const bool start = !m_started || (current && !m_wasCurrent);
    m_started = true;
    m_wasCurrent = current;
    if (!start)
        return;
    const int generation = ++m_generation;
    m_seeking = true;
    FrameScheduler::afterNextFrame(this, [this, generation] { place(generation, 0); });
}

void DpadInitialFocus::retry(int generation, int attempt)
{
    m_seeking = true;
    FrameScheduler::afterNextFrame(this, [this, generation, attempt] { place(generation, attempt + 1); });
}

void DpadInitialFocus::noteFocus(const QWidget *now)
{
    // A stand-in focus is not the user's choice; an item of a section is its section's
    // to remember.
    if (!now || !FocusTree::isInside(now, m_page) || now == provisional() || SectionFocusItem::itemAround(now))
        return;
    const QWidget *routeScope = FocusRoutes::routeScopeOf(m_page);
    const auto routeKey = focusRouteKeyOf(m_page);
    if (!routeScope || !routeKey)
        return;
    if (const QString key = controlKeyIn(routeScope, now); !key.isEmpty())
        SectionFocusRegistry::instance().rememberControl(*routeKey, key);
}

bool DpadInitialFocus::restoreRemembered(const QString &routeKey) const
{
    const SectionFocusRegistry &memory = SectionFocusRegistry::instance();
    if (auto section = memory.rememberedSection(routeKey))
        return SectionFocusScope::restore(*section, m_page);
    const QWidget *routeScope = FocusRoutes::routeScopeOf(m_page);
    QWidget *control = routeScope ? controlIn(routeScope, *memory.rememberedControl(routeKey)) : nullptr;
    if (!control)
        return false;
    control->setFocus(Qt::OtherFocusReason);
    if (!shownWholeInItsViews(control))
        scrollIntoView(control);
    return true;
}

void DpadInitialFocus::place(int generation, int attempt)
{
    if (generation != m_generation)
        return;
    m_seeking = false;
    if (focusHeld())
        return;
    const bool allowed = dpadPlacementAllowed(m_page);
    // Where the page last had the focus: a section, or a control outside any.
    bool rememberedFailed = false;
    if (allowed) {
        if (auto routeKey = focusRouteKeyOf(m_page)) {
            const SectionFocusRegistry &memory = SectionFocusRegistry::instance();
            if (memory.rememberedSection(*routeKey) || memory.rememberedControl(*routeKey)) {
                if (restoreRemembered(*routeKey)) {
                    clearProvisional();
                    return;
                }
                rememberedFailed = true;
            }
        }
    }
    if (rememberedFailed && attempt < maxRetries) {
        retry(generation, attempt);
        return;
    }
    QWidget *first = firstControl();
    if (!first) {
        if (allowed && attempt < maxRetries)
            retry(generation, attempt);
        return;
    }
    clearProvisional();
    // The remembered section may come with content that is still loading (a page words
    // itself anew after a language switch): until a key is pressed, the first control
    // only stands in for it, and it takes the focus back when it shows.
    if (rememberedFailed)
        markProvisional(first);
    first->setFocus(Qt::OtherFocusReason);
    // A page opens at its top: it scrolls only for a first control out of sight.
    if ((allowed || m_ensureVisible) && !shownWholeInItsViews(first))
        scrollIntoView(first);
}

QWidget *DpadInitialFocus::firstControl() const
{
    for (const DpadInitialFocus *inner : m_page->findChildren<DpadInitialFocus *>()) {
        if (inner != this && inner->m_page->isVisible())
            if (const QList<QWidget *> controls = FocusTree::traversalDescendants(inner->m_page); !controls.isEmpty())
                return controls.first();
    }
    const QList<QWidget *> candidates = FocusTree::traversalDescendants(m_page);
    return candidates.isEmpty() ? nullptr : candidates.first();
}

bool DpadInitialFocus::focusHeld() const
{
    QWidget *primary = FocusTree::primaryFocusFor(m_page);
    if (!primary || FocusTree::isScope(primary) || !primary->isVisible())
        return false;
    if (primary == provisional())
        return provisionalFocus().held();
    const QWidget *routeScope = FocusRoutes::routeScopeOf(m_page);
    if (!routeScope)
        return true;
    const QWidget *below = childBelow(routeScope, m_page);
    if (!below)
        return true;
    if (!FocusTree::isInside(primary, routeScope))
        return true;
    return FocusTree::isInside(primary, below);
}

bool DpadInitialFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && (event->type() == WidgetScope::changeEventType() || event->type() == QEvent::ParentChange))
        dependenciesChanged();
    return QObject::eventFilter(watched, event);
}

}
