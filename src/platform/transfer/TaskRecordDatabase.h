#pragma once

#include "TaskRecordMirror.h"
#include "TransferTask.h"

#include <QList>
#include <QString>
#include <optional>

namespace zel {

// The downloader's task records in one SQLite file. Every write is one statement in
// SQLite's journal, so a crash leaves either the old or the new record. A record that
// cannot be read back is skipped with a debug line; the others stay usable.
//
// Each record is also kept as a copy beside the file (TaskRecordMirror). A file that
// another program holds locked is waited for and tried again; a file that is not a
// sound database of these records (truncated, overwritten, another schema) is set aside
// as "<file>.corrupt" and started afresh, and the records it lost come back from their
// copies.
class TaskRecordDatabase {
public:
    // Opens (creating when needed) the database file; isOpen() tells whether it worked.
    explicit TaskRecordDatabase(const QString &filePath);
    ~TaskRecordDatabase();
    TaskRecordDatabase(const TaskRecordDatabase &) = delete;
    TaskRecordDatabase &operator=(const TaskRecordDatabase &) = delete;

    bool isOpen() const { return m_open; }
    // The records brought back from their copies when the file was damaged or had lost
    // them; nothing when it read as it should.
    const std::optional<QList<TaskRecord>> &recovered() const { return m_recovered; }

    bool store(const TaskRecord &record);
    std::optional<TaskRecord> record(const QString &taskId) const;
    // In enqueue order.
    QList<TaskRecord> records(const QString &group) const;
    QList<TaskRecord> allRecords() const;
    bool remove(const QString &taskId);
    qint64 nextEnqueueOrder() const;

private:
    enum class Opening { opened, locked, damaged, failed };

    Opening open();
    void close();
    void setAside();
    void recoverFromCopies();
    bool insert(const TaskRecord &record);
    QList<TaskRecord> select(const QString &where, const QString &value) const;

    QString m_connection;
    QString m_path;
    TaskRecordMirror m_mirror;
    bool m_open = false;
    std::optional<QList<TaskRecord>> m_recovered;
};

}
