/*
 * Forwards both calls to Qt; arguments stay a list, so spaces inside one need no quoting.
 */
#include "ProgramLauncher.h"

#include <QProcess>
#include <QStandardPaths>

namespace zel {

QString DesktopProgramLauncher::findExecutable(const QString &name) { return QStandardPaths::findExecutable(name); }

bool DesktopProgramLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

}
