#pragma once

#include <functional>
#include <memory>

namespace zel {

// Whether the service can be reached. Listeners hear every change of the online flag;
// subscribing returns the function that unsubscribes.
class ConnectivityPort {
public:
    using Listener = std::function<void(bool online)>;
    using Unsubscribe = std::function<void()>;

    virtual ~ConnectivityPort() = default;

    virtual Unsubscribe subscribe(Listener listener) = 0;
    virtual bool online() const = 0;
    // The app has found the service out of reach by other means (start-up gave up on it
    // and the user went on offline): offline from now until the service is seen again.
    virtual void noteUnreachable() = 0;
    // The app has seen the service answer by other means (the player's own ask): online
    // from now, as a probe that reached it would have made it.
    virtual void noteReachable() = 0;
};

// The platform's port: on this platform the probe of the API base.
std::unique_ptr<ConnectivityPort> createConnectivityPort();

// The process port, created on first use. Tests install their own with
// setConnectivityPort and pass nullptr to restore the default.
ConnectivityPort &connectivityPort();
void setConnectivityPort(ConnectivityPort *port);

}
