#pragma once

#include "SearchFacet.h"

#include <QCoroTask>

namespace zel {

class ApiClient;

// The filter facets of a results tab. This base describes the built-in catalogue's;
// the service's repository replaces it at start-up.
class SearchFacetsRepository {
public:
    virtual ~SearchFacetsRepository() = default;
    virtual QCoro::Task<QList<SearchFacet>> fetch(QString tab) const;
};

// GET "/search/facets" with the tab.
class RemoteSearchFacetsRepository final : public SearchFacetsRepository {
public:
    explicit RemoteSearchFacetsRepository(ApiClient &client) : m_client(client) {}
    QCoro::Task<QList<SearchFacet>> fetch(QString tab) const override;

private:
    ApiClient &m_client;
};

SearchFacetsRepository *appSearchFacetsRepository();
SearchFacetsRepository &searchFacetsRepositoryOrBuiltIn();
void initAppSearchFacetsRepository();
// Tests install their own (not owned); nullptr empties the slot.
void setAppSearchFacetsRepository(SearchFacetsRepository *repository);

}
