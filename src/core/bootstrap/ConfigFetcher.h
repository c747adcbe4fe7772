#pragma once

#include "CancellationToken.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>

class QNetworkAccessManager;

namespace zel {

inline constexpr std::chrono::seconds kConfigRequestTimeout{10};

// GETs one signed envelope as text. Fails with ConfigHttpStatusException outside 2xx,
// ConfigTransportException below HTTP, TimeoutException after kConfigRequestTimeout on
// the app clock, ConfigValidationException (invalidConfig) as soon as the body passes
// kSignedConfigMaxBytes, FormatException for a body that is not exactly UTF-8, and
// BootstrapCancelled when the token is cancelled. Every failure aborts the request.
QCoro::Task<QString> fetchSignedConfig(QNetworkAccessManager &network, QUrl url, CancellationToken token);

}
