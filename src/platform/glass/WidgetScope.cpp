#include "WidgetScope.h"

#include <QCoreApplication>
#include <algorithm>

namespace zel {
namespace {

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
    if (!provider->property(key).isValid())
        return;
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
    // Scoped values are dynamic properties, present only while a value is set. Looking
    // among those alone spares the search of every class's declared properties, which
    // QObject::property makes first: painting asks this for each widget, up its parents.
    for (const QWidget *w = from; w; w = w->parentWidget()) {
        const QList<QByteArray> names = w->dynamicPropertyNames();
        if (std::any_of(names.cbegin(), names.cend(), [key](const QByteArray &name) { return name == key; }))
            return const_cast<QWidget *>(w);
    }
    return nullptr;
}

QEvent::Type WidgetScope::changeEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}
