#pragma once

#include "LoopbackServer.h"
#include "core/network/ApiClient.h"

#include <optional>

namespace zel::test {

// A REST client on a scriptable loopback server, signed in with a fixed access token.
// The viewer profile comes from activeProfileId(), as in the app.
struct LoopbackApi {
    static inline const QString token = QStringLiteral("token-1");

    LoopbackServer server;
    ApiClient client{server.baseUrl().toString(), options()};

    static ApiClient::Options options()
    {
        ApiClient::Options options;
        options.accessTokenProvider = []() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(token); };
        return options;
    }

    // As options(), and a refused read is tried again at once instead of after a pause.
    static ApiClient::Options immediateRetryOptions()
    {
        ApiClient::Options retrying = options();
        retrying.sleep = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
        return retrying;
    }
};

}
