/*
 * Prints start-up events and holds them until a forward function exists: emitEvent() prints, then
 * forwards or buffers, and attach() replays what was buffered. The process-wide accessor prefers
 * an installed log over the default one.
 */
#include "BootstrapEventSink.h"

#include "base/ProcessServices.h"

#include <QDebug>

namespace zel {
namespace {

BufferedBootstrapEventSink *g_log = nullptr;

void printDebugLine(const QString &line) { qInfo().noquote() << line; }

}

BufferedBootstrapEventSink::BufferedBootstrapEventSink(PrintFunction print)
    : m_print(print ? std::move(print) : PrintFunction(printDebugLine))
{
}

QString BufferedBootstrapEventSink::formatLine(const QString &name, const BootstrapEventParameters &parameters)
{
    QStringList entries;
    for (const auto &[key, value] : parameters)
        entries << key + QLatin1Char('=') + value.toString();
    return QStringLiteral("[bootstrap] ") + name + QStringLiteral(" {") + entries.join(QStringLiteral(", "))
        + QLatin1Char('}');
}

void BufferedBootstrapEventSink::emitEvent(const QString &name, const BootstrapEventParameters &parameters)
{
    m_print(formatLine(name, parameters));
    if (m_forward) {
        forward(name, parameters);
        return;
    }
    m_buffer.emplace_back(name, parameters);
    // The oldest entry goes first: the 201st buffered event pushes out the 1st.
    while (m_buffer.size() > kCapacity)
        m_buffer.pop_front();
}

void BufferedBootstrapEventSink::attach(ForwardFunction forward)
{
    m_forward = std::move(forward);
    // The buffer is emptied before the replay and m_forward is already set, so an event emitted
    // from inside the forward function goes straight on instead of changing the list being walked.
    for (const auto &[name, parameters] : std::exchange(m_buffer, {}))
        this->forward(name, parameters);
}

void BufferedBootstrapEventSink::forward(const QString &name, const BootstrapEventParameters &parameters) const
{
    // Analytics must never break start-up.
    try {
        m_forward(name, parameters);
    } catch (...) {
    }
}

BufferedBootstrapEventSink &appBootstrapEventLog()
{
    // g_log is a plain pointer without ownership, so an installed log must outlive its use here.
    if (g_log)
        return *g_log;
    return ProcessServices::get([] { return std::make_unique<BufferedBootstrapEventSink>(); });
}

void setAppBootstrapEventLog(BufferedBootstrapEventSink *log) { g_log = log; }

}
