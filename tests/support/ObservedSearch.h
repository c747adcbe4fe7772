#pragma once

#include "features/explore/data/SearchResultsRepository.h"
#include "features/explore/data/SuggestRepository.h"

#include <QStringList>

namespace zel::test {

// A search repository that notes the query of every answer it hands back, so a test
// can see that an overtaken answer did arrive before checking that it was dropped.
class ObservedSearch final : public SearchResultsRepository {
public:
    explicit ObservedSearch(const SearchResultsRepository &inner) : m_inner(inner) {}
    mutable QStringList answered;
    QCoro::Task<SearchResultsPage> search(ExploreResultsFilter filter, int page, int pageSize) const override
    {
        auto request = m_inner.search(filter, page, pageSize);
        SearchResultsPage result = co_await std::move(request);
        answered << filter.q;
        co_return result;
    }

private:
    const SearchResultsRepository &m_inner;
};

// The same for suggestions: the text of every answered lookup.
class ObservedSuggest final : public SuggestRepository {
public:
    explicit ObservedSuggest(const SuggestRepository &inner) : m_inner(inner) {}
    mutable QStringList answered;
    QCoro::Task<QList<SuggestItem>> suggest(QString query) const override
    {
        auto request = m_inner.suggest(query);
        QList<SuggestItem> result = co_await std::move(request);
        answered << query;
        co_return result;
    }

private:
    const SuggestRepository &m_inner;
};

}
