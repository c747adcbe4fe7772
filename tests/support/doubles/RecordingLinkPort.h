#pragma once

#include "core/platform/ExternalLinkPort.h"

#include <QStringList>

namespace zel::test {

// Stands in for the desktop's browser: records each link and answers as told.
// Installs itself as the process port while alive.
class RecordingLinkPort final : public ExternalLinkPort {
public:
    RecordingLinkPort() { setExternalLinkPort(this); }
    ~RecordingLinkPort() override { setExternalLinkPort(nullptr); }
    RecordingLinkPort(const RecordingLinkPort &) = delete;
    RecordingLinkPort &operator=(const RecordingLinkPort &) = delete;

    QCoro::Task<bool> openExternal(const QString &url) override
    {
        opened.append(url);
        co_return answer;
    }

    QStringList opened;
    bool answer = true;
};

}
