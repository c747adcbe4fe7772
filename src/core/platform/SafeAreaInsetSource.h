#pragma once

#include "base/ChangeNotifier.h"

#include <QMargins>

namespace zel {

// The insets pages keep clear of the screen's unsafe edges, with change notifications.
class SafeAreaInsetSource : public ChangeNotifier {
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;
    virtual QMargins insets() const = 0;
};

// A desktop window has no unsafe edges.
class ZeroSafeAreaInsetSource : public SafeAreaInsetSource {
    Q_OBJECT
public:
    using SafeAreaInsetSource::SafeAreaInsetSource;
    QMargins insets() const override { return {}; }
};

SafeAreaInsetSource &safeAreaInsetSource();

}
