#pragma once

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

namespace zel {

// Event parameters in the order they are sent.
using AnalyticsParameters = QList<QPair<QString, QVariant>>;

// One item an event is about: its id and, usually, its content type.
struct AnalyticsItem {
    QString itemId;
    std::optional<QString> itemCategory;

    friend bool operator==(const AnalyticsItem &, const AnalyticsItem &) = default;
};

// One analytics backend instance. Logging calls hand the data over and return; only
// the collection switch is awaited.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void logEvent(const QString &name, const AnalyticsParameters &parameters,
                          const QList<AnalyticsItem> &items) = 0;
    virtual void setUserProperty(const QString &name, const std::optional<QString> &value) = 0;
    virtual void setUserId(const std::optional<QString> &id) = 0;
    virtual QCoro::Task<void> setCollectionEnabled(bool enabled) = 0;
};

}
