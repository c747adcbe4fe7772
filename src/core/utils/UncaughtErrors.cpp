/*
 * Gathers failures that nobody handles and passes them to one process-wide sink, or to the console
 * while the sink is empty. Detached tasks are wrapped in a coroutine that catches their
 * exceptions, and the terminate handler uses the same reporting path. Exception text is built by
 * rethrowing the current exception, so it needs one in flight.
 */
#include "UncaughtErrors.h"

#include "base/PendingWaits.h"
#include "base/ProcessServices.h"
#include "base/UrlScrubber.h"
#include "TypeName.h"

#include <QDebug>
#include <exception>

namespace zel {
namespace {

UncaughtErrorSink &uncaughtSinkSlot()
{
    return ProcessServices::get([] { return std::make_unique<UncaughtErrorSink>(); });
}

// The label is taken by value because the coroutine outlives the caller's string.
QCoro::Task<void> awaitReportingFailure(QCoro::Task<void> task, QString label)
{
    try {
        co_await std::move(task);
    } catch (const TaskCancelled &) {
        // Its objects or the process's services went first: a quiet end.
    } catch (...) {
        reportUncaughtError(label, currentExceptionText());
    }
}

}

void reportUncaughtError(const QString &context, const QString &error)
{
    if (const UncaughtErrorSink &sink = uncaughtSinkSlot()) {
        sink(context, error);
        return;
    }
    qCritical().noquote() << context + QStringLiteral(": ") + error;
}

void setUncaughtErrorSink(UncaughtErrorSink sink) { uncaughtSinkSlot() = std::move(sink); }

QString currentExceptionText()
{
    try {
        throw;
    } catch (const std::exception &error) {
        // Addresses in the text may carry signed queries.
        return currentExceptionTypeName() + QStringLiteral(": ") + scrubUrls(QString::fromUtf8(error.what()));
    } catch (...) {
        return currentExceptionTypeName();
    }
}

void startReportingFailure(QCoro::Task<void> task, const QString &label)
{
    // Dropping the returned task does not stop it: QCoro tasks start eagerly and run on detached.
    awaitReportingFailure(std::move(task), label);
}

void installTerminateHandler()
{
    std::set_terminate([] {
        // Terminate can come without an exception, and a bare rethrow would then call terminate
        // again.
        const QString error = std::current_exception() ? currentExceptionText() : QStringLiteral("std::terminate");
        reportUncaughtError(QStringLiteral("fatal: terminate"), error);
        std::abort();
    });
}

}
