/*
 * Records analytics calls in memory and lets a test decide when the backend's start-up finishes.
 * The gateway holds one sink and shares it with whoever starts it; a held start-up waits at the
 * gate until the test releases it. Calls of different kinds land in a single list in order of
 * arrival, and the lookups read from that list.
 */
#pragma once

#include "base/PendingWaits.h"
#include "platform/analytics/AnalyticsGateway.h"
#include "platform/analytics/AnalyticsSink.h"

#include <QObject>
#include <QStringList>
#include <stdexcept>

namespace zel::test {

// One call that reached the analytics backend.
struct RecordedAnalyticsCall {
    // Decides which other fields matter: name, parameters and items for an event, name and value
    // for a property, value for a user id, and enabled for a collection switch.
    QString what; // "event", "user_id", "property" or "collection"
    QString name;
    AnalyticsParameters parameters;
    QList<AnalyticsItem> items;
    std::optional<QString> value;
    bool enabled = false;

    QVariant parameter(const QString &key) const
    {
        // The first entry wins if a key occurs twice, and an absent key gives an invalid QVariant.
        for (const auto &[name, value] : parameters) {
            if (name == key)
                return value;
        }
        return {};
    }
};

// Stands in for the analytics backend, which this platform lacks: records every call.
class RecordingAnalyticsSink final : public AnalyticsSink {
public:
    void logEvent(const QString &name, const AnalyticsParameters &parameters, const QList<AnalyticsItem> &items) override
    {
        // Thrown before the append, so a refused event leaves no record. The other calls ignore
        // this switch.
        if (throwOnLog)
            throw std::runtime_error("backend refused the event");
        calls.append({QStringLiteral("event"), name, parameters, items, std::nullopt, false});
    }
    void setUserProperty(const QString &name, const std::optional<QString> &value) override
    {
        calls.append({QStringLiteral("property"), name, {}, {}, value, false});
    }
    void setUserId(const std::optional<QString> &id) override
    {
        calls.append({QStringLiteral("user_id"), {}, {}, {}, id, false});
    }
    QCoro::Task<void> setCollectionEnabled(bool enabled) override
    {
        // A QCoro task runs at the call up to its first suspension, so the entry is there even
        // before the caller awaits the task.
        calls.append({QStringLiteral("collection"), {}, {}, {}, std::nullopt, enabled});
        co_return;
    }

    // "event:<name>", "user_id:<id or ->", "property:<name>=<value or ->", "collection:<on|off>".
    QStringList summary() const
    {
        // Parameters and items are left out, so tests of those need lastEvent(). A cleared user id
        // reads "user_id:-".
        QStringList out;
        for (const auto &call : calls) {
            if (call.what == QLatin1String("event"))
                out << QStringLiteral("event:") + call.name;
            else if (call.what == QLatin1String("user_id"))
                out << QStringLiteral("user_id:") + call.value.value_or(QStringLiteral("-"));
            else if (call.what == QLatin1String("property"))
                out << QStringLiteral("property:") + call.name + QLatin1Char('=') + call.value.value_or(QStringLiteral("-"));
            else
                out << QStringLiteral("collection:") + (call.enabled ? QStringLiteral("on") : QStringLiteral("off"));
        }
        return out;
    }
    const RecordedAnalyticsCall *lastEvent(const QString &name) const
    {
        // Searches from the newest call back. The pointer leads into the list, so it must not be
        // kept across another recorded call, which may move the storage.
        for (auto it = calls.crbegin(); it != calls.crend(); ++it) {
            if (it->what == QLatin1String("event") && it->name == name)
                return &*it;
        }
        return nullptr;
    }

    QList<RecordedAnalyticsCall> calls;
    bool throwOnLog = false;
};

// Opens once; what waits on it resumes then.
class ManualGate : public QObject {
    Q_OBJECT
public:
    void open()
    {
        // The flag is set before the signal, so a wait begun by a resumed waiter passes straight
        // through.
        m_open = true;
        emit opened();
    }
    QCoro::Task<void> wait()
    {
        // Without this check, a wait begun after open() would listen for a signal that has already
        // been sent.
        if (!m_open)
            co_await untilSignal(this, &ManualGate::opened);
    }

signals:
    void opened();

private:
    bool m_open = false;
};

// A backend gateway whose start-up the test controls.
class RecordingAnalyticsGateway final : public AnalyticsGateway {
public:
    bool isSupported() const override { return true; }
    QCoro::Task<std::shared_ptr<AnalyticsSink>> initAndGetSink() override
    {
        // Counted before the wait, so a test can see that a start-up was asked for while it is
        // still held.
        ++initialisations;
        // Read when the start-up begins, so holdStart() has to come first. After release() the
        // flag stays set, but the open gate no longer holds anyone.
        if (holding)
            co_await startGate.wait();
        // Until this point appExists() answers false and sinkForExistingApp() gives null, even
        // though the sink object already exists.
        started = true;
        // A copy: returning the member itself would move it out.
        std::shared_ptr<AnalyticsSink> result = sink;
        co_return result;
    }
    std::shared_ptr<AnalyticsSink> sinkForExistingApp() override { return started ? sink : nullptr; }
    bool appExists() const override { return started; }

    // Start-ups wait until release() (once per gateway).
    void holdStart() { holding = true; }
    void release() { startGate.open(); }

    std::shared_ptr<RecordingAnalyticsSink> sink = std::make_shared<RecordingAnalyticsSink>();
    bool started = false;
    int initialisations = 0;
    bool holding = false;
    ManualGate startGate;
};

}
