#pragma once

#include <QString>
#include <QStringList>

namespace zel {

// Starts other programs: found on PATH, started detached with an argument list, never
// through a shell.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // The full path of the program, empty when it is not installed.
    virtual QString findExecutable(const QString &name) = 0;
    // Whether the program started; it is not waited for.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

// QStandardPaths and QProcess.
class DesktopProgramLauncher final : public ProgramLauncher {
public:
    QString findExecutable(const QString &name) override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
};

}
