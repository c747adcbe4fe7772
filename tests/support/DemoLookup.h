#pragma once

#include "core/data/DemoCatalog.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace zel::test {

// The value under a key that must be there. The catalogue's values have no default
// constructor, so QHash's operator[] and value() do not apply.
template<typename Value>
const Value &valueAt(const QHash<QString, Value> &hash, const QString &key)
{
    const auto it = hash.constFind(key);
    if (it == hash.cend())
        qFatal("no entry \"%s\"", qPrintable(key));
    return *it;
}

// An item of the built-in catalogue by id.
inline const MediaItem &demoItem(const QString &id) { return valueAt(demoCatalogById(), id); }

}
