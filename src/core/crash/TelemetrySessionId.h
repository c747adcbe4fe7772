#pragma once

#include <QString>

namespace zel {

// One id per process, sent with error reports so that the service can group the reports
// of one run: 12 secure random bytes as URL-safe Base64 (16 characters).
const QString &telemetrySessionId();

}
