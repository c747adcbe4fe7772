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
    // Read back from disk at start rather than loaded in this run: such a value was
    // saved without its stream addresses, so its items are not enough to play.
    bool restored = false;
};

}
