/*
 * Loads the release catalogue and publishes its progress through changed(), emitted once at the
 * start and once at the end of a load that is still current.
 */
#include "ReleasesController.h"

#include "core/utils/UncaughtErrors.h"
#include "features/releases/data/ReleasesRepository.h"

#include <QDebug>
#include <QPointer>

namespace zel {

ReleasesController::ReleasesController(QObject *parent)
    : ReleasesController(appReleasesRepository(), releasePlatformForTarget(), parent)
{
}

ReleasesController::ReleasesController(ReleasesRepository &repository, ReleasePlatform platform, QObject *parent)
    : ChangeNotifier(parent), m_repository(repository), m_platform(platform)
{
    // This first load emits changed() before anyone can connect, so listeners should read the
    // current state when they attach.
    startReportingFailure(load(), QStringLiteral("releases load"));
}

QCoro::Task<void> ReleasesController::load()
{
    QPointer<ReleasesController> alive(this);
    // Marks this load as the newest. If load 2 starts while load 1 waits, load 1 finds 2 instead
    // of 1 and leaves without touching the result or the loading flag.
    const int generation = ++m_generation;
    m_loading = true;
    m_error = false;
    emit changed();
    std::optional<AppReleaseCatalog> fetched;
    try {
        auto fetching = m_repository.fetchCatalog();
        fetched = co_await std::move(fetching);
    } catch (const std::exception &failure) {
        qDebug().noquote() << "releases load failed:" << failure.what();
    }
    // Gone with its page, or a newer load owns the state now.
    if (!alive || generation != m_generation)
        co_return;
    if (fetched)
        m_catalog = std::move(*fetched);
    else
        m_error = true;
    m_loading = false;
    emit changed();
}

QList<AppReleaseFile> ReleasesController::latestFiles() const
{
    // Two passes keep the server order within each group, which a single sort would have to
    // guarantee by being stable.
    QList<AppReleaseFile> ordered;
    for (const AppReleaseFile &file : m_catalog.latest) {
        if (file.platform == m_platform)
            ordered.append(file);
    }
    for (const AppReleaseFile &file : m_catalog.latest) {
        if (file.platform != m_platform)
            ordered.append(file);
    }
    return ordered;
}

}
