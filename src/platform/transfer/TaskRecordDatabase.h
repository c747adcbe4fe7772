#pragma once

#include "TransferTask.h"

#include <QList>
#include <QString>
#include <optional>

namespace zel {

// The downloader's task records in one SQLite file. Every write is one statement in
// SQLite's journal, so a crash leaves either the old or the new record. A record that
// cannot be read back is skipped with a debug line; the others stay usable.
class TaskRecordDatabase {
public:
    // Opens (creating when needed) the database file; isOpen() tells whether it worked.
    explicit TaskRecordDatabase(const QString &filePath);
    ~TaskRecordDatabase();
    TaskRecordDatabase(const TaskRecordDatabase &) = delete;
    TaskRecordDatabase &operator=(const TaskRecordDatabase &) = delete;

    bool isOpen() const { return m_open; }

    bool store(const TaskRecord &record);
    std::optional<TaskRecord> record(const QString &taskId) const;
    // In enqueue order.
    QList<TaskRecord> records(const QString &group) const;
    QList<TaskRecord> allRecords() const;
    bool remove(const QString &taskId);
    qint64 nextEnqueueOrder() const;

private:
    QList<TaskRecord> select(const QString &where, const QString &value) const;

    QString m_connection;
    bool m_open = false;
};

}
