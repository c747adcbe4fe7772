#pragma once

#include "CrashReportContext.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace zel {

struct CrashError;
class ClientErrorSinkState;

// Posts scrubbed error reports to the service ("/client-errors", unauthenticated).
// Reports are dropped while the service asks us to back off, after ten per process and
// when the same error was already sent. Nothing it does is reported or logged itself:
// a failing report must not raise another one.
class ClientErrorHttpSink {
public:
    static constexpr std::chrono::seconds kRequestTimeout{5};
    static constexpr int kReportLimit = 10;
    static constexpr qsizetype kMessageLimit = 2000;
    static constexpr qsizetype kStackTraceLimit = 8000;

    ClientErrorHttpSink(QString platform, std::optional<QString> appVersion, QString apiBase,
                        CrashReportContextProvider context);
    ~ClientErrorHttpSink();
    ClientErrorHttpSink(const ClientErrorHttpSink &) = delete;
    ClientErrorHttpSink &operator=(const ClientErrorHttpSink &) = delete;

    // Completes when the report was posted, dropped or given up; never fails.
    QCoro::Task<void> record(const CrashError &error);

    const std::optional<QDateTime> &backOffUntil() const;

private:
    std::shared_ptr<ClientErrorSinkState> m_state;
};

// Cuts the text to at most limit UTF-16 code units without splitting a surrogate pair.
QString truncateCodeUnits(const QString &text, qsizetype limit);

}
