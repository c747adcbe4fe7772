#pragma once

#include "core/platform/ProgramLauncher.h"

#include <QList>

namespace zel::test {

// Records what would have been started instead of starting it; every program is
// "installed" under /opt/bin.
class RecordingLauncher final : public ProgramLauncher {
public:
    QString findExecutable(const QString &name) override { return QStringLiteral("/opt/bin/") + name; }
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        started << (QStringList{program} + arguments);
        return startSucceeds;
    }
    QList<QStringList> started;
    bool startSucceeds = true;
};

}
