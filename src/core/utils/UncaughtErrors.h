#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

namespace zel {

// Where errors that nobody caught end up: exceptions escaping event handlers, failed
// tasks that were started and never awaited, and std::terminate. Until the crash
// reporter takes over the sink, they are printed with their context.
using UncaughtErrorSink = std::function<void(const QString &context, const QString &error)>;

void reportUncaughtError(const QString &context, const QString &error);
// Replaces the sink; an empty function restores the console.
void setUncaughtErrorSink(UncaughtErrorSink sink);

// The text of the exception being handled (call inside a catch block).
QString currentExceptionText();

// Runs a task that nobody awaits; its failure goes to the uncaught-error sink with the
// label as context instead of being lost. A cancelled task (TaskCancelled) ends quietly.
void startReportingFailure(QCoro::Task<void> task, const QString &label);
// The same for a task whose result nobody needs (a sheet shown for its side effects).
template<typename T>
void startReportingFailure(QCoro::Task<T> task, const QString &label)
{
    startReportingFailure([](QCoro::Task<T> running) -> QCoro::Task<void> { co_await std::move(running); }(std::move(task)),
                          label);
}

// Sends std::terminate to the sink (as fatal) before the process aborts.
void installTerminateHandler();

}
