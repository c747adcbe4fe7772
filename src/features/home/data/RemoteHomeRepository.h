#pragma once

#include "core/data/DemoCatalogRepository.h"

#include <memory>

namespace zel {

class ApiClient;

// The service's home feed (GET "/feed/home"). It keeps the last feed it read for the
// active viewer profile: a second visit answers it without a request, and a network
// failure falls back to it. Another profile's feed is dropped, never shown. A server
// error is never hidden.
class RemoteHomeRepository final : public DemoCatalogRepository {
public:
    explicit RemoteHomeRepository(ApiClient &client);

    QCoro::Task<HomeFeed> fetchHomeFeedRaw() const override;
    QCoro::Task<HomeFeed> fetchHomeFeed(bool forceRefresh = false) const override;

private:
    struct State;
    // Shared with the calls in flight, so a call that finishes after the repository is
    // gone has somewhere to put its feed.
    std::shared_ptr<State> m_state;
};

}
