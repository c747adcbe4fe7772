#pragma once

#include "core/navigation/ExploreResultsFilter.h"
#include "SearchResultsPage.h"

#include <QCoroTask>

namespace zel {

class ApiClient;

// Search results. This base answers from the built-in sample catalogue after a short
// wait on the app clock; the service's repository replaces it at start-up.
class SearchResultsRepository {
public:
    virtual ~SearchResultsRepository() = default;

    // Fails with ApiException or NetworkException when the service's request fails.
    virtual QCoro::Task<SearchResultsPage> search(ExploreResultsFilter filter, int page, int pageSize) const;
};

// What the built-in repository answers, without its wait.
SearchResultsPage searchBuiltInCatalogue(const ExploreResultsFilter &filter, int page, int pageSize);

// GET "/search", each query value encoded on its own.
class RemoteSearchResultsRepository final : public SearchResultsRepository {
public:
    static constexpr std::chrono::seconds kTimeout{20};

    explicit RemoteSearchResultsRepository(ApiClient &client) : m_client(client) {}

    QCoro::Task<SearchResultsPage> search(ExploreResultsFilter filter, int page, int pageSize) const override;
    // The request path with its query: tab, q, sort, page, page_size, then the filters.
    static QString searchPath(const ExploreResultsFilter &filter, int page, int pageSize);

private:
    ApiClient &m_client;
};

// Empty until start-up installs the service's repository.
SearchResultsRepository *appSearchResultsRepository();
// The installed repository, else the built-in one.
SearchResultsRepository &searchResultsRepositoryOrBuiltIn();
void initAppSearchResultsRepository();
// Tests install their own (not owned); nullptr empties the slot.
void setAppSearchResultsRepository(SearchResultsRepository *repository);

}
