#pragma once

#include "features/explore/data/SearchResultsRepository.h"
#include "features/explore/data/SuggestRepository.h"

#include <QStringList>

#include <memory>

namespace zel::test {

// A search repository that notes the query of every answer it hands back, so a test
// can see that an overtaken answer did arrive before checking that it was dropped.
// The notes outlive the repository: an answer may still come in after its test ended.
class ObservedSearch final : public SearchResultsRepository {
public:
    explicit ObservedSearch(const SearchResultsRepository &inner) : m_inner(inner) {}
    const QStringList &answered() const { return *m_answered; }
    QCoro::Task<SearchResultsPage> search(ExploreResultsFilter filter, int page, int pageSize) const override
    {
        auto request = m_inner.search(filter, page, pageSize);
        const std::shared_ptr<QStringList> answered = m_answered;
        SearchResultsPage result = co_await std::move(request);
        *answered << filter.q;
        co_return result;
    }

private:
    const SearchResultsRepository &m_inner;
    std::shared_ptr<QStringList> m_answered = std::make_shared<QStringList>();
};

// The same for suggestions: the text of every answered lookup.
class ObservedSuggest final : public SuggestRepository {
public:
    explicit ObservedSuggest(const SuggestRepository &inner) : m_inner(inner) {}
    const QStringList &answered() const { return *m_answered; }
    QCoro::Task<QList<SuggestItem>> suggest(QString query) const override
    {
        auto request = m_inner.suggest(query);
        const std::shared_ptr<QStringList> answered = m_answered;
        QList<SuggestItem> result = co_await std::move(request);
        *answered << query;
        co_return result;
    }

private:
    const SuggestRepository &m_inner;
    std::shared_ptr<QStringList> m_answered = std::make_shared<QStringList>();
};

}
