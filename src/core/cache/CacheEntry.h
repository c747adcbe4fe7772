#pragma once

#include <QDateTime>

namespace zel {

// One cached value and when it was stored.
template<typename T>
struct CacheEntry {
    T value;
    // On the app clock; freshness is measured from here.
    QDateTime savedAt;
    // The catalogue version the value belongs to.
    int version = 0;
};

}
