/*
 * Feeds critical and fatal Qt messages, escaped exceptions and failed tasks to the crash reporter.
 * The two installed hooks pass their reports to the application's thread and then chain to the
 * handlers they replaced.
 */
#include "CrashHooks.h"

#include "core/crash/CrashReporter.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>

namespace zel {
namespace {

QtMessageHandler g_previousMessageHandler = nullptr;
std::terminate_handler g_previousTerminate = nullptr;
// A report that logs must not report itself again.
thread_local bool t_recordingCrash = false;

void recordOnUiThread(CrashError error)
{
    // Without an application object there is no thread to deliver to, and the report is dropped.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    if (QThread::currentThread() == application->thread()) {
        crashReporter().recordError(std::move(error));
        return;
    }
    // The lambda holds its own copy of the error because it runs later, from the application's
    // event loop.
    QMetaObject::invokeMethod(application, [error] { crashReporter().recordError(error); }, Qt::QueuedConnection);
}

void crashMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if ((type == QtCriticalMsg || type == QtFatalMsg) && !t_recordingCrash) {
        t_recordingCrash = true;
        recordOnUiThread(CrashError{type == QtFatalMsg ? QStringLiteral("QtFatalMsg") : QStringLiteral("QtCriticalMsg"),
                                    message, std::nullopt, type == QtFatalMsg, true});
        t_recordingCrash = false;
    }
    // Stands outside the check above, so messages logged during recording still reach the earlier
    // handler.
    if (g_previousMessageHandler)
        g_previousMessageHandler(type, context, message);
}

void crashTerminateHandler()
{
    // Terminate can also run with no exception, for instance when a joinable std::thread is
    // destroyed; nothing is recorded then.
    if (!t_recordingCrash && std::current_exception()) {
        t_recordingCrash = true;
        try {
            std::rethrow_exception(std::current_exception());
        } catch (...) {
            recordOnUiThread(crashErrorOfCurrentException(true));
        }
    }
    if (g_previousTerminate)
        g_previousTerminate();
    // A terminate handler must not return, so this covers an earlier handler that is absent or
    // comes back.
    std::abort();
}

}

void installCrashHooks()
{
    // A second installation would save crashMessageHandler as its own predecessor, and each
    // message would then recurse without end.
    if (g_previousTerminate)
        return;
    g_previousMessageHandler = qInstallMessageHandler(crashMessageHandler);
    g_previousTerminate = std::set_terminate(crashTerminateHandler);
}

void reportUncaughtError()
{
    CrashError error = crashErrorOfCurrentException(true);
    const bool reported = crashReporter().sendsReports();
    // Built before the error is moved into the reporter below.
    const QString text = error.type + QStringLiteral(": ") + error.message;
    crashReporter().recordError(std::move(error));
    if (!reported) {
        // Not through the message handler: the reporter already has it.
        t_recordingCrash = true;
        qCritical().noquote() << "uncaught asynchronous error:" << text;
        t_recordingCrash = false;
    }
}

}
