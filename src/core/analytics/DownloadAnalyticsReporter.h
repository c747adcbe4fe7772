#pragma once

#include "AnalyticsEvents.h"
#include "core/downloads/DownloadItem.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QObject>
#include <functional>

namespace zel {

class AnalyticsService;

// Turns the download store's item lists into "download_start", "download_complete",
// "download_fail" and "download_delete" events by comparing each list with the one
// before, item by item; it needs no hooks inside the download machinery.
class DownloadAnalyticsReporter : public QObject {
    Q_OBJECT
public:
    using ItemsListener = std::function<void(const QList<DownloadItem> &)>;
    // Connects the listener to the store's item-list changes, for the receiver's life.
    using ItemStream = std::function<void(QObject *receiver, ItemsListener listener)>;
    // The code reported with a failure: the failure's error code, else its stage's name.
    using FailureCode = std::function<QString(const DownloadItem &)>;
    using ServiceGetter = std::function<AnalyticsService *()>;

    // The items present now are known downloads: their next steps are reported, their
    // arrival is not.
    DownloadAnalyticsReporter(const QList<DownloadItem> &currentItems, ItemStream stream, FailureCode failureCode,
                              ServiceGetter service, QObject *parent = nullptr);

    // Starts listening; once only.
    void start();
    void onItems(const QList<DownloadItem> &items);

private:
    struct Seen {
        bool fresh = false; // first seen in this process and still resolving
        DownloadItemStatus status = DownloadItemStatus::resolving;
        QString contentType;
    };

    void log(DownloadAnalyticsAction action, const QString &contentType, const std::optional<QString> &code = {}) const;

    ItemStream m_stream;
    FailureCode m_failureCode;
    ServiceGetter m_service;
    QHash<QString, Seen> m_lastSeen;
    QStringList m_seenOrder; // the ids of m_lastSeen in the order they were first seen
    bool m_started = false;
};

}
