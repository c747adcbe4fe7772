#pragma once

#include "core/playback/PlaybackControllerPorts.h"

#include <QObject>

namespace zel {

// The player's question whether the service answers, asked as the app's reachability
// asks it: one HEAD to the API base in force.
class ServiceProbeReachability final : public QObject, public ServiceReachabilityPort {
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<bool> reachable() override;
};

}
