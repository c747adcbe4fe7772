#pragma once

#include "CrashError.h"
#include "CrashReportContext.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QVariant>
#include <deque>
#include <memory>

namespace zel {

class ClientErrorHttpSink;

// The errors raised before start-up created the real reporter: the newest 20, handed
// over once.
class PreInitCrashBuffer {
public:
    static constexpr std::size_t kCapacity = 20;

    void add(CrashError error);
    // Closes the buffer (later additions are ignored) and hands out what it held, in
    // arrival order; a second call hands out nothing.
    std::deque<CrashError> close();

private:
    std::deque<CrashError> m_reports;
    bool m_closed = false;
};

// The process's one destination for uncaught, framework and reported errors. On this
// platform reports leave the device through the client-error sink, and only while the
// user's diagnostics opt-in (the analytics opt-in) is on.
class CrashReporter {
public:
    using CustomKeys = QList<QPair<QString, QVariant>>;

    // Opted out, without sinks, keeping what it records for the real reporter.
    static std::unique_ptr<CrashReporter> preInit();
    // The reporter of the running app, posting to the API base the configuration chose.
    static std::unique_ptr<CrashReporter> init(CrashReportContextProvider context, bool optIn);

    CrashReporter(std::unique_ptr<ClientErrorHttpSink> sink, bool optIn, bool buffered);
    ~CrashReporter();

    // Both complete when the report was handled; neither ever fails.
    QCoro::Task<void> recordError(CrashError error);

    void setOptIn(bool optIn);
    bool optIn() const { return m_optIn; }
    // Counts the opt-in changes, so that work started under an older choice can tell.
    int generation() const { return m_generation; }

    // Whether a report recorded now would leave the device.
    bool sendsReports() const { return m_sink && m_optIn; }

    // Describes the app's state for reports: the last value per key, in first-set order.
    void setCustomKey(const QString &key, const QVariant &value);
    const CustomKeys &customKeys() const { return m_customKeys; }

    PreInitCrashBuffer *preInitBuffer() const { return m_buffer.get(); }

private:
    std::unique_ptr<ClientErrorHttpSink> m_sink;
    std::unique_ptr<PreInitCrashBuffer> m_buffer;
    bool m_optIn = false;
    int m_generation = 0;
    CustomKeys m_customKeys;
};

// The current reporter: a pre-init reporter until start-up installs the real one.
CrashReporter &crashReporter();
// Installs the reporter; what the previous one buffered is replayed into it. Tests pass
// nullptr to start again from a fresh pre-init reporter.
void setCrashReporter(std::unique_ptr<CrashReporter> reporter);

}
