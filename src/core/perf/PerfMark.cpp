#include "PerfMark.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace zel {
namespace {

Q_LOGGING_CATEGORY(lcPerf, "zel.perf")

}

void perfMark(const QString &name)
{
    // Times count from the first mark, the launch.
    static QElapsedTimer sinceFirstMark;
    if (!sinceFirstMark.isValid())
        sinceFirstMark.start();
    qCInfo(lcPerf).noquote() << QStringLiteral("zel.") + name << sinceFirstMark.elapsed() << "ms";
}

}
