#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>

namespace zel {

// Event parameters in the order they are printed and forwarded.
using BootstrapEventParameters = QList<QPair<QString, QVariant>>;

// Where the start-up procedure reports what it does.
class BootstrapEventSink {
public:
    virtual ~BootstrapEventSink() = default;
    virtual void emitEvent(const QString &name, const BootstrapEventParameters &parameters) = 0;
};

// Prints every event as one "[bootstrap] " line. Until analytics attaches, events are
// kept (the newest 200) and then handed over in order; afterwards they go straight on.
class BufferedBootstrapEventSink final : public BootstrapEventSink {
public:
    using PrintFunction = std::function<void(const QString &line)>;
    using ForwardFunction = std::function<void(const QString &name, const BootstrapEventParameters &parameters)>;

    static constexpr std::size_t kCapacity = 200;

    explicit BufferedBootstrapEventSink(PrintFunction print = {});

    void emitEvent(const QString &name, const BootstrapEventParameters &parameters) override;
    void attach(ForwardFunction forward);

private:
    static QString formatLine(const QString &name, const BootstrapEventParameters &parameters);
    void forward(const QString &name, const BootstrapEventParameters &parameters) const;

    PrintFunction m_print;
    ForwardFunction m_forward;
    std::deque<QPair<QString, BootstrapEventParameters>> m_buffer;
};

// The process's event log. Tests install their own; nullptr restores the default.
BufferedBootstrapEventSink &appBootstrapEventLog();
void setAppBootstrapEventLog(BufferedBootstrapEventSink *log);

}
