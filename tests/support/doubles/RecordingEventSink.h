/*
 * Collects bootstrap events in the order they are emitted and answers questions about them by
 * name. Repeated names are kept apart as separate entries, so a test can count them or look at the
 * latest.
 */
#pragma once

#include "core/bootstrap/BootstrapEventSink.h"

#include <QStringList>

namespace zel::test {

// Keeps every bootstrap event for the test to inspect.
class RecordingEventSink final : public BootstrapEventSink {
public:
    struct Event {
        QString name;
        BootstrapEventParameters parameters;

        QVariant value(const QString &key) const
        {
            // An absent key and a key holding an invalid value look the same here; keys() tells
            // them apart.
            for (const auto &[name, value] : parameters) {
                if (name == key)
                    return value;
            }
            return {};
        }
        // Keeps the emitted order and any duplicates, so a test can compare the exact list.
        QStringList keys() const
        {
            QStringList out;
            for (const auto &entry : parameters)
                out << entry.first;
            return out;
        }
    };

    void emitEvent(const QString &name, const BootstrapEventParameters &parameters) override
    {
        events.append({name, parameters});
    }

    QStringList names() const
    {
        QStringList out;
        for (const auto &event : events)
            out << event.name;
        return out;
    }
    qsizetype count(const QString &name) const { return names().count(name); }
    const Event *last(const QString &name) const
    {
        // Goes from newest to oldest. The pointer is valid until the list changes, so it should be
        // used before another event arrives.
        for (auto it = events.crbegin(); it != events.crend(); ++it) {
            if (it->name == name)
                return &*it;
        }
        return nullptr;
    }

    QList<Event> events;
};

}
