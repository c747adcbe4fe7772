#pragma once

#include "base/Clock.h"

#include <QCoroTask>
#include <QUrl>
#include <chrono>

namespace zel {

struct ProbeTimeouts {
    std::chrono::milliseconds connect{5000};  // establishing the connection
    std::chrono::milliseconds open{8000};     // from start until the request is sent
    std::chrono::milliseconds response{8000}; // from sending until the answer is in
};

// Sends one HEAD to url over a fresh client and answers whether anything answered:
// any HTTP status counts, redirects are not followed. A time-out, a refused connection
// or any other transport failure answers false; it never throws.
QCoro::Task<bool> probeReachable(QUrl url, ProbeTimeouts timeouts = {}, Clock &clock = appClock());

}
