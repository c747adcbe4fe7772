#pragma once

#include "BootstrapFailureType.h"

#include <QNetworkReply>
#include <exception>

namespace zel {

// The failure type of one failed attempt, for events and for the choice of event.
BootstrapFailureType classifyBootstrapFailure(const std::exception_ptr &failure);

// The failure type of a transport error reported by Qt's network stack.
BootstrapFailureType classifyNetworkError(QNetworkReply::NetworkError error);

}
