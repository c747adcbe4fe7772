#pragma once

#include "CancellationToken.h"
#include "RemoteConfig.h"

#include <QCoroTask>
#include <functional>
#include <memory>

namespace zel {

// How an update attempt ended. The numbers are the outcomes' fixed indexes.
enum class UpdateInstallOutcome {
    openedExternally = 1,
    downloadFailed = 2,
    installFailed = 4,
    cancelled = 5,
};

// Progress from 0.0 to 1.0, for installers that download themselves.
using UpdateProgressCallback = std::function<void(double progress)>;

class UpdateInstaller {
public:
    virtual ~UpdateInstaller() = default;
    virtual QCoro::Task<UpdateInstallOutcome> install(UpdateConfig update, CancellationToken token,
                                                      UpdateProgressCallback onProgress) = 0;
};

// The desktop installer: hands the https download link to the browser and leaves the
// rest to the user. It never downloads or runs anything itself.
class IoUpdateInstaller final : public UpdateInstaller {
public:
    QCoro::Task<UpdateInstallOutcome> install(UpdateConfig update, CancellationToken token,
                                              UpdateProgressCallback onProgress) override;
};

std::shared_ptr<UpdateInstaller> createPlatformUpdateInstaller();

}
