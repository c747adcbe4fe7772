#pragma once

#include <QString>
#include <optional>

namespace zel {

// The route to open after a sign-in that a gate asked for.
struct PendingIntent {
    std::optional<QString> route;
};

PendingIntent &demoPendingIntent();

}
