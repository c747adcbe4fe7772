#pragma once

#include <QCoroTask>
#include <QString>

namespace zel {

// launchAdm (Android's download manager) has no counterpart on this platform.
enum class ExternalDownloadOutcome { launchedAdm, openedFallback, openedBrowser };

// Hands a download address to the system browser through the process external-link
// port, which refuses anything but web addresses.
class ExternalDownloadDispatcher {
public:
    QCoro::Task<ExternalDownloadOutcome> launchBrowser(QString url);
};

ExternalDownloadDispatcher &externalDownloadDispatcher();

}
