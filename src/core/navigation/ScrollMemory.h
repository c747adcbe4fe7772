#pragma once

#include "HistoryService.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractScrollArea;

namespace zel {

// Keeps a scroll view's offsets under a storage key in the bucket of the location its
// page shows, so that going back to a location finds the view where it was left while
// a new visit starts at the top. The bucket is that of the router's current location;
// without a router around the view, the history's current location; without either,
// the application's global bucket.
class ScrollMemory : public QObject {
    Q_OBJECT
public:
    ScrollMemory(QAbstractScrollArea *view, QString storageKey, HistoryService &history = appHistory());

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attachBucket();
    void restoreStep();
    void save();

    QPointer<QAbstractScrollArea> m_view;
    QString m_storageKey;
    HistoryService &m_history;
    std::shared_ptr<PageStorageBucket> m_bucket;
    std::optional<QPoint> m_pendingRestore;
    bool m_applying = false;
};

}
