/*
 * Stores inherited values as dynamic properties on widgets and finds them by walking up the
 * parents. Setting or removing one sends a change event through the subtree at once, so the
 * property must be written first for handlers to look up the new state.
 */
#include "WidgetScope.h"

#include "base/DynamicProperty.h"

#include <QCoreApplication>

namespace zel {
namespace {

// The provider gets only the event; its descendants are also told to measure and repaint.
void notifySubtree(QWidget *provider)
{
    QEvent event(WidgetScope::changeEventType());
    QCoreApplication::sendEvent(provider, &event);
    const auto children = provider->findChildren<QWidget *>();
    for (QWidget *child : children) {
        QEvent childEvent(WidgetScope::changeEventType());
        QCoreApplication::sendEvent(child, &childEvent);
        child->updateGeometry();
        child->update();
    }
}

}

void WidgetScope::provide(QWidget *provider, const char *key, const QVariant &value)
{
    provider->setProperty(key, value);
    notifySubtree(provider);
}

void WidgetScope::withdraw(QWidget *provider, const char *key)
{
    if (!hasDynamicProperty(provider, key))
        return;
    // Setting an invalid QVariant removes a dynamic property, so lookups continue to the next
    // provider above.
    provider->setProperty(key, QVariant());
    notifySubtree(provider);
}

QVariant WidgetScope::lookup(const QWidget *from, const char *key)
{
    const QWidget *provider = providerOf(from, key);
    return provider ? provider->property(key) : QVariant();
}

QWidget *WidgetScope::providerOf(const QWidget *from, const char *key)
{
    // Scoped values are dynamic properties, present only while a value is set.
    for (const QWidget *w = from; w; w = w->parentWidget()) {
        if (hasDynamicProperty(w, key))
            return const_cast<QWidget *>(w);
    }
    return nullptr;
}

QEvent::Type WidgetScope::changeEventType()
{
    // Each registration returns a new number, so the static keeps one type for senders and
    // receivers.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}
