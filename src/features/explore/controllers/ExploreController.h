#pragma once

#include "base/ChangeNotifier.h"
#include "features/auth/controllers/ViewerContext.h"
#include "features/explore/data/Rail.h"
#include "features/explore/data/RecentSearchesStore.h"

#include <QCoroTask>
#include <QPointer>
#include <exception>

namespace zel {

class ExploreRepository;

// The explore landing: the curated rails for the viewer and the recent searches. The
// landing load starts on construction; a newer load always wins over an older one that
// answers late (rails of a signed-out viewer arriving after sign-in).
class ExploreController final : public ChangeNotifier {
    Q_OBJECT
public:
    ExploreController(ExploreRepository &repository, ViewerContext viewer = {}, RecentSearchesStore store = RecentSearchesStore(),
                      QObject *parent = nullptr);
    ~ExploreController() override;

    // Drops what the repository caches and loads the landing again.
    void refresh();
    void persistRecent(const QString &query);
    void removeRecent(const QString &query);
    void clearRecents();
    void dispose();

    const QList<Rail> &rails() const { return m_rails; }
    const QStringList &recents() const { return m_recents; }
    bool isLoading() const { return m_isLoading; }
    const std::exception_ptr &error() const { return m_error; }

private:
    using Self = QPointer<ExploreController>;

    void notify();
    static QCoro::Task<void> loadLanding(Self self);

    ExploreRepository &m_repository;
    ViewerContext m_viewer;
    RecentSearchesStore m_store;
    int m_generation = 0;
    bool m_disposed = false;
    QList<Rail> m_rails;
    QStringList m_recents;
    bool m_isLoading = false;
    std::exception_ptr m_error;
};

// The rails a profile may see: a chips rail as it is, every other one with its items
// filtered (a rail left empty stays).
QList<Rail> filterRailsForProfile(const QList<Rail> &rails, const std::optional<Profile> &profile);

}
