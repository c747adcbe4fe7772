#pragma once

#include "ExternalHandoffTypes.h"

#include <QCoroTask>

namespace zel {

// Hands an address to MX Player or KMPlayer. Those are reached only through a platform
// channel that this desktop host does not serve, so the player's store listing opens
// instead.
class ExternalPlayerAppDispatcher {
public:
    explicit ExternalPlayerAppDispatcher(ExternalUrlOpener openUrl);

    QCoro::Task<ExternalHandoffOutcome> dispatch(ExternalPlayerApp app, QUrl url);

private:
    ExternalUrlOpener m_openUrl;
};

}
