#pragma once

#include "SuggestItem.h"
#include "features/auth/controllers/ViewerContext.h"

#include <QCoroTask>

namespace zel {

class ApiClient;

// Type-ahead suggestions. This base suggests from the built-in catalogue (titles the
// watching profile may see, then genres, at most 8); the service's repository, which
// answers for the profile a request names, replaces it at start-up.
class SuggestRepository {
public:
    static constexpr int kLimit = 8;

    // Without a resolver, the active profile of the process.
    explicit SuggestRepository(ViewerContext::ProfileResolver resolveProfile = {});
    virtual ~SuggestRepository() = default;
    virtual QCoro::Task<QList<SuggestItem>> suggest(QString query) const;

private:
    ViewerContext::ProfileResolver m_resolveProfile;
};

// GET "/search/suggest" with the text as typed and the limit.
class RemoteSuggestRepository final : public SuggestRepository {
public:
    explicit RemoteSuggestRepository(ApiClient &client) : m_client(client) {}
    QCoro::Task<QList<SuggestItem>> suggest(QString query) const override;

private:
    ApiClient &m_client;
};

SuggestRepository &suggestRepositoryOrBuiltIn();
void initAppSuggestRepository();
// Tests install their own (not owned); nullptr empties the slot.
void setAppSuggestRepository(SuggestRepository *repository);

}
