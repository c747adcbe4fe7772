#pragma once

#include "base/ChangeNotifier.h"

namespace zel {

// The version of the catalogue on the service side. Cached content saved under another
// version is replaced by content-sync once the user applies the update.
class MutableRemoteCatalog final : public ChangeNotifier {
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;

    int version() const { return m_version; }

private:
    int m_version = 1;
};

// The process catalogue version, created on first use. Tests install their own with
// setDemoRemoteCatalog and pass nullptr to restore the default.
MutableRemoteCatalog &demoRemoteCatalog();
void setDemoRemoteCatalog(MutableRemoteCatalog *catalog);

}
