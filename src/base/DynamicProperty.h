#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVariant>
#include <algorithm>

namespace zel {

// The program's marks on widgets (a focus scope, a modal layer, a scoped theme) are
// dynamic properties, present only once set. QObject::property searches every class's
// declared properties before the dynamic ones; marks are asked of each widget up its
// parents on every arrow press and every paint, so they are looked up among the dynamic
// properties alone.
inline bool hasDynamicProperty(const QObject *object, const char *name)
{
    const QList<QByteArray> names = object->dynamicPropertyNames();
    return std::any_of(names.cbegin(), names.cend(), [name](const QByteArray &held) { return held == name; });
}

// The dynamic property's value, invalid when it is not set.
inline QVariant dynamicProperty(const QObject *object, const char *name)
{
    return hasDynamicProperty(object, name) ? object->property(name) : QVariant();
}

}
