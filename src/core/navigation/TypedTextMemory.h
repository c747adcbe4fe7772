#pragma once

#include "HistoryService.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QLineEdit;

namespace zel {

// Keeps what the user typed into a field under a storage key in the bucket of the
// location its page shows, as ScrollMemory keeps a view's offsets: coming back to the
// location (back from a page it led to) finds the text again, while a new visit starts
// with an empty field. The memory lasts as long as the process; nothing reaches disk.
class TypedTextMemory : public QObject {
    Q_OBJECT
public:
    TypedTextMemory(QLineEdit *field, QString storageKey, HistoryService &history = appHistory());

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attachBucket();

    QPointer<QLineEdit> m_field;
    QString m_storageKey;
    HistoryService &m_history;
    std::shared_ptr<PageStorageBucket> m_bucket;
};

}
