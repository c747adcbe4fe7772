#pragma once

#include "AppRelease.h"

#include <QCoroTask>

namespace zel {

class ApiClient;

// Where the list of the application's installers comes from.
class ReleasesRepository {
public:
    virtual ~ReleasesRepository() = default;
    // Fails with ApiException, NetworkException or FormatException.
    virtual QCoro::Task<AppReleaseCatalog> fetchCatalog() = 0;
};

// GET "/releases", without the session: the page is open to everyone.
class RemoteReleasesRepository final : public ReleasesRepository {
public:
    explicit RemoteReleasesRepository(ApiClient &api) : m_api(api) {}
    QCoro::Task<AppReleaseCatalog> fetchCatalog() override;

private:
    ApiClient &m_api;
};

// Sample mode has no service to publish installers: the catalogue is empty, and nothing
// is asked of the network.
class SampleReleasesRepository final : public ReleasesRepository {
public:
    QCoro::Task<AppReleaseCatalog> fetchCatalog() override;
};

// The process repository over the app's API client (the sample one in sample mode),
// made on first use; tests install their own and pass nullptr to restore it.
ReleasesRepository &appReleasesRepository();
void setAppReleasesRepository(ReleasesRepository *repository);

}
