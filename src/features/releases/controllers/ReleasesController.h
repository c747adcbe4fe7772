#pragma once

#include "base/ChangeNotifier.h"
#include "features/releases/data/AppRelease.h"

#include <QCoroTask>

namespace zel {

class ReleasesRepository;

// The releases page's catalogue: loaded at once, again on refresh and retry. A failed
// load sets the error flag and keeps the catalogue it had.
class ReleasesController final : public ChangeNotifier {
    Q_OBJECT
public:
    explicit ReleasesController(QObject *parent = nullptr);
    ReleasesController(ReleasesRepository &repository, ReleasePlatform platform, QObject *parent = nullptr);

    const AppReleaseCatalog &catalog() const { return m_catalog; }
    ReleasePlatform platform() const { return m_platform; }
    bool loading() const { return m_loading; }
    bool error() const { return m_error; }

    QCoro::Task<void> load();
    // The latest installers, this device's platform first, each group in server order.
    QList<AppReleaseFile> latestFiles() const;

private:
    ReleasesRepository &m_repository;
    ReleasePlatform m_platform{};
    AppReleaseCatalog m_catalog;
    bool m_loading = false;
    bool m_error = false;
    int m_generation = 0;
};

}
