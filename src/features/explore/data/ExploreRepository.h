#pragma once

#include "Rail.h"

#include <QCoroTask>

namespace zel {

class ApiClient;

// The rails of the explore landing page. This base builds them from the built-in
// catalogue and keeps them in the explore cache, in memory only, under "rails#true" or
// "rails#false"; the service's repository replaces it at start-up.
class ExploreRepository {
public:
    virtual ~ExploreRepository() = default;

    // Offline with nothing cached for the viewer: fails with OfflineMiss.
    virtual QCoro::Task<QList<Rail>> fetchRails(bool signedIn) const;
    // Drops the cached rails (the whole explore cache).
    virtual void invalidateAll() const;
};

// GET "/explore/rails"; nothing is cached, so every call is a request.
class RemoteExploreRepository final : public ExploreRepository {
public:
    explicit RemoteExploreRepository(ApiClient &client) : m_client(client) {}
    QCoro::Task<QList<Rail>> fetchRails(bool signedIn) const override;
    void invalidateAll() const override {}

private:
    ApiClient &m_client;
};

ExploreRepository &exploreRepositoryOrBuiltIn();
void initAppExploreRepository();
// Tests install their own (not owned); nullptr empties the slot.
void setAppExploreRepository(ExploreRepository *repository);

}
