/*
 * Holds the process's current crash reporter and moves it from start-up to normal running. Until a
 * real reporter is installed, the first use creates one that only buffers; installing the real one
 * empties that buffer into it. Recording goes through the opt-in check and then to the sink, which
 * applies its own limits.
 */
#include "CrashReporter.h"

#include "ClientErrorHttpSink.h"
#include "base/ProcessServices.h"
#include "core/network/ApiConfig.h"
#include "core/platform/PlatformCapabilities.h"
#include "core/version/PackageInfo.h"

namespace zel {
namespace {

std::unique_ptr<CrashReporter> &currentCrashReporter()
{
    return ProcessServices::get([] { return std::make_unique<std::unique_ptr<CrashReporter>>(); });
}

}

void PreInitCrashBuffer::add(CrashError error)
{
    if (m_closed)
        return;
    m_reports.push_back(std::move(error));
    // A full buffer gives up its oldest error, so the latest ones before start-up survive.
    while (m_reports.size() > kCapacity)
        m_reports.pop_front();
}

std::deque<CrashError> PreInitCrashBuffer::close()
{
    m_closed = true;
    return std::exchange(m_reports, {});
}

std::unique_ptr<CrashReporter> CrashReporter::preInit()
{
    return std::make_unique<CrashReporter>(nullptr, false, true);
}

std::unique_ptr<CrashReporter> CrashReporter::init(CrashReportContextProvider context, bool optIn)
{
    std::optional<QString> version;
    // A blank version stays unset, and the report then has no version field.
    if (const QString trimmed = appPackageInfo().version.trimmed(); !trimmed.isEmpty())
        version = trimmed;
    auto sink = std::make_unique<ClientErrorHttpSink>(QString::fromLatin1(PlatformCapabilities::telemetryPlatform()),
                                                      version, ApiConfig::effectiveBaseUrl(), std::move(context));
    return std::make_unique<CrashReporter>(std::move(sink), optIn, false);
}

CrashReporter::CrashReporter(std::unique_ptr<ClientErrorHttpSink> sink, bool optIn, bool buffered)
    : m_sink(std::move(sink)), m_buffer(buffered ? std::make_unique<PreInitCrashBuffer>() : nullptr), m_optIn(optIn)
{
}

CrashReporter::~CrashReporter() = default;

QCoro::Task<void> CrashReporter::recordError(CrashError error)
{
    // Buffering comes before the opt-in check, because the pre-init reporter is opted out and
    // would otherwise lose everything. The buffer gets a copy, as the sink may still need the
    // error.
    if (m_buffer)
        m_buffer->add(error);
    if (!m_optIn || !m_sink)
        co_return;
    // A reporter is the last resort for errors: whatever its sink does stays inside. The
    // sink's work owns its state, so this reporter is not touched after it started.
    try {
        co_await m_sink->record(error);
    } catch (...) {
    }
}

void CrashReporter::setOptIn(bool optIn)
{
    // Setting the same choice again must not raise the generation, or work in progress would take
    // it for a change.
    if (optIn == m_optIn)
        return;
    m_optIn = optIn;
    ++m_generation;
}

void CrashReporter::setCustomKey(const QString &key, const QVariant &value)
{
    for (auto &entry : m_customKeys) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_customKeys.append({key, value});
}

// The reference is good until setCrashReporter replaces the reporter, so fetch it anew rather than
// keep it.
CrashReporter &crashReporter()
{
    auto &reporter = currentCrashReporter();
    if (!reporter)
        reporter = CrashReporter::preInit();
    return *reporter;
}

void setCrashReporter(std::unique_ptr<CrashReporter> reporter)
{
    auto &current = currentCrashReporter();
    // The new reporter is in place before the replay, so an error raised meanwhile reaches it and
    // not the closed buffer. With nullptr the old buffer is discarded unread.
    const std::unique_ptr<CrashReporter> previous = std::exchange(current, std::move(reporter));
    if (!previous || !previous->preInitBuffer() || !current)
        return;
    // The replay follows the new reporter's opt-in: if that is off, the buffered errors are
    // dropped. The tasks are not awaited; they start at once and continue on their own.
    for (CrashError &error : previous->preInitBuffer()->close())
        current->recordError(std::move(error));
}

}
