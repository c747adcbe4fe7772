/*
 * Fetches the home feed and keeps the last one in a State shared with the running calls.
 * fetchHomeFeedRaw asks the service and stores the result; fetchHomeFeed answers from the stored
 * feed when it may, and falls back to it on a NetworkException. It checks heldFeed before each
 * use, which first clears a feed of another profile.
 */
#include "RemoteHomeRepository.h"

#include "core/data/ActiveProfile.h"
#include "core/network/ApiClient.h"
#include "core/network/NetworkException.h"
#include "HomeFeedResponse.h"

namespace zel {

struct RemoteHomeRepository::State {
    ApiClient &client;
    std::optional<HomeFeed> lastFeed;
    // The viewer the held feed was fetched for: another viewer never gets it.
    QString lastFeedProfile;

    const std::optional<HomeFeed> &heldFeed()
    {
        if (lastFeed && lastFeedProfile != activeProfileId().value())
            lastFeed.reset();
        return lastFeed;
    }
};

RemoteHomeRepository::RemoteHomeRepository(ApiClient &client) : m_state(std::make_shared<State>(State{client, {}, {}})) {}

QCoro::Task<HomeFeed> RemoteHomeRepository::fetchHomeFeedRaw() const
{
    const std::shared_ptr<State> state = m_state;
    // Read before the wait: the viewer may switch profile while the request runs, and the feed
    // belongs to the one who asked.
    const QString profile = activeProfileId().value();
    QCoro::Task<QJsonObject> request = state->client.get(QStringLiteral("/feed/home"));
    const QJsonObject response = co_await std::move(request);
    HomeFeed feed = homeFeedFromResponse(response);
    state->lastFeed = feed;
    state->lastFeedProfile = profile;
    co_return feed;
}

QCoro::Task<HomeFeed> RemoteHomeRepository::fetchHomeFeed(bool forceRefresh) const
{
    const std::shared_ptr<State> state = m_state;
    if (!forceRefresh && state->heldFeed()) {
        HomeFeed held = *state->lastFeed;
        co_return held;
    }
    try {
        QCoro::Task<HomeFeed> fetch = fetchHomeFeedRaw();
        HomeFeed feed = co_await std::move(fetch);
        co_return feed;
    } catch (const NetworkException &) {
        // Asked again because the profile may have changed during the request; with nothing held,
        // the error goes on to the caller.
        if (!state->heldFeed())
            throw;
    }
    HomeFeed held = *state->lastFeed;
    co_return held;
}

}
