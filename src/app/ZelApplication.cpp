/*
 * Wraps Qt's event delivery in a catch-all, because exceptions must not travel through Qt's event
 * loop.
 */
#include "ZelApplication.h"

#include "core/utils/UncaughtErrors.h"

namespace zel {

ZelApplication::ZelApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool ZelApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The text has to be fetched inside the handler, while the exception is still current.
        reportUncaughtError(QStringLiteral("fatal: uncaught error in an event handler"), currentExceptionText());
        return false;
    }
}

}
