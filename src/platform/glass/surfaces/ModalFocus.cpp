/*
 * Confines keyboard focus to the topmost visible modal layer of a window, with one shared guard
 * object behind the free functions. Attaching installs the guard's event filter on the layer: a
 * Show records which widget had focus and starts looking for a control inside, a Hide gives focus
 * back. In between, the application's focusChanged signal lets the guard pull back focus that
 * lands behind the layer. Open layers are listed in the order shown, which decides the topmost
 * one.
 */
#include "ModalFocus.h"

#include "base/DynamicProperty.h"
#include "base/ProcessServices.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace zel {
namespace {

constexpr char modalProperty[] = "zel_modal_layer";
constexpr char firstFocusProperty[] = "zel_modal_first_focus";
// Content that arrives a little after the layer (a sheet filled once its data is
// there) is waited for, one frame at a time.
constexpr int firstFocusRetries = 30;
// With 30 retries this waits about 480 ms in all before giving up.
constexpr int frameMs = 16;

bool contains(const QWidget *layer, const QWidget *widget)
{
    // The layer counts as inside itself, so focus resting on the layer is not treated as having
    // escaped; null on either side gives false.
    return layer && widget && (widget == layer || layer->isAncestorOf(widget));
}

bool canTakeFocus(const QWidget *widget)
{
    return widget && widget->isVisible() && widget->isEnabled();
}

// Follows every layer's showing and hiding, in the order they were shown, and the
// application's focus.
class ModalFocusGuard : public QObject {
public:
    ModalFocusGuard()
    {
        connect(qApp, &QApplication::focusChanged, this, &ModalFocusGuard::onFocusChanged);
    }

    void attach(QWidget *layer)
    {
        layer->setProperty(modalProperty, true);
        layer->installEventFilter(this);
        connect(layer, &QObject::destroyed, this, [this, layer] { forget(layer); });
        // A layer that is already visible sends no further Show event, so it is registered here.
        if (layer->isVisible())
            shown(layer);
    }

    QWidget *topIn(const QWidget *window) const
    {
        for (auto it = m_open.crbegin(); it != m_open.crend(); ++it) {
            QWidget *layer = *it;
            if (layer && layer->isVisible() && layer->window() == window)
                return layer;
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            shown(static_cast<QWidget *>(watched));
        else if (event->type() == QEvent::Hide)
            hidden(static_cast<QWidget *>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    void shown(QWidget *layer)
    {
        // A repeated Show must not record the opener again, since focus has probably moved into
        // the layer by then.
        if (m_open.contains(layer))
            return;
        QWidget *focus = QApplication::focusWidget();
        // Focus already inside the layer has no opener to return to, so null is stored.
        m_openers.insert(layer, contains(layer, focus) ? nullptr : focus);
        m_open.append(layer);
        placeFirst(QPointer<QWidget>(layer), 0);
    }

    void placeFirst(QPointer<QWidget> layer, int attempt)
    {
        // Each retry checks again, because the layer may have been hidden or destroyed during the
        // wait; the QPointer then reads null.
        if (!layer || !m_open.contains(layer.data()) || !layer->isVisible())
            return;
        QWidget *focus = QApplication::focusWidget();
        // Only until something inside took focus.
        if (focus && focus != layer && contains(layer, focus))
            return;
        if (ModalFocus::focusFirst(layer))
            return;
        // Until a control appears the layer holds focus itself, which keeps keys away from the
        // page. The test above does not count this as done, so the retries go on.
        if (layer->focusPolicy() != Qt::NoFocus)
            layer->setFocus(Qt::OtherFocusReason);
        if (attempt < firstFocusRetries)
            QTimer::singleShot(frameMs, this, [this, layer, attempt] { placeFirst(layer, attempt + 1); });
    }

    void hidden(QWidget *layer)
    {
        // Removed first, so that topIn below cannot return the layer being hidden.
        if (!m_open.removeAll(layer))
            return;
        const QPointer<QWidget> opener = m_openers.take(layer);
        QWidget *focus = QApplication::focusWidget();
        // Focus that already sits outside the layer was moved there by something else and is left
        // alone.
        if (focus && !contains(layer, focus))
            return;
        // Handed back before the widget toolkit moves focus on to any next control.
        if (QWidget *below = topIn(layer->window()); below && !contains(below, opener))
            ModalFocus::focusFirst(below);
        else if (canTakeFocus(opener))
            opener->setFocus(Qt::OtherFocusReason);
        else if (focus)
            focus->clearFocus();
    }

    void forget(QObject *layer)
    {
        // The layer's own pointer may already read null while it is being destroyed, so null
        // entries are dropped along with the matching one.
        m_open.removeIf([layer](const QPointer<QWidget> &open) { return !open || open.data() == layer; });
        m_openers.remove(static_cast<QWidget *>(layer));
    }

    void onFocusChanged(QWidget *old, QWidget *now)
    {
        // The setFocus calls below emit focusChanged again, and the flag stops that from
        // re-entering. Losing focus altogether needs no correction.
        if (!now || m_correcting)
            return;
        QWidget *layer = topIn(now->window());
        if (!layer || contains(layer, now))
            return;
        // Focus never goes to what is behind an open layer.
        m_correcting = true;
        // The control that just lost focus is preferred, so the user's place in the layer is kept.
        if (contains(layer, old) && canTakeFocus(old))
            old->setFocus(Qt::OtherFocusReason);
        else if (!ModalFocus::focusFirst(layer))
            layer->setFocus(Qt::OtherFocusReason);
        m_correcting = false;
    }

    QList<QPointer<QWidget>> m_open;
    QHash<QWidget *, QPointer<QWidget>> m_openers;
    bool m_correcting = false;
};

ModalFocusGuard &guard()
{
    // The guard's constructor connects to qApp, so the application object must exist before the
    // guard is first needed.
    return ProcessServices::get([] { return std::make_unique<ModalFocusGuard>(); });
}

}

namespace ModalFocus {

void attach(QWidget *layer) { guard().attach(layer); }

bool isModal(const QWidget *widget) { return widget && dynamicProperty(widget, modalProperty).toBool(); }

QWidget *topIn(const QWidget *widget) { return widget ? guard().topIn(widget->window()) : nullptr; }

QList<QWidget *> focusChain(const QWidget *layer)
{
    QList<QWidget *> chain;
    for (QWidget *w : layer->findChildren<QWidget *>()) {
        // Visibility is judged relative to the layer, so the chain can be filled even while the
        // layer is hidden; focusFirst therefore checks the layer's own visibility separately.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(layer) && w->isEnabled() && !w->isWindow())
            chain.append(w);
    }
    return chain;
}

void cycle(QWidget *layer, bool next)
{
    const QList<QWidget *> chain = focusChain(layer);
    if (chain.isEmpty())
        return;
    const int at = int(chain.indexOf(QApplication::focusWidget()));
    const int count = int(chain.size());
    // With three controls, Tab on index 2 gives (2 + 1 + 3) % 3 = 0 and Backtab on index 0 gives
    // (0 - 1 + 3) % 3 = 2; adding count keeps the remainder from going negative. When focus is on
    // no control of the chain, Tab starts at the first and Backtab at the last.
    const int target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : -1) + count) % count;
    chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool focusFirst(QWidget *layer)
{
    const QList<QWidget *> chain = focusChain(layer);
    if (chain.isEmpty() || !layer->isVisible())
        return false;
    // If several controls are marked, the earliest in the chain wins.
    const auto marked = std::find_if(chain.cbegin(), chain.cend(),
                                     [](const QWidget *w) { return dynamicProperty(w, firstFocusProperty).toBool(); });
    (marked != chain.cend() ? *marked : chain.first())->setFocus(Qt::OtherFocusReason);
    return true;
}

void takeFirstFocus(QWidget *control) { control->setProperty(firstFocusProperty, true); }

}

}
