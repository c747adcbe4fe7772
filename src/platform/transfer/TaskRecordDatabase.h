#pragma once

#include "TaskRecordMirror.h"
#include "TransferTask.h"

#include <QList>
#include <QSet>
#include <QSqlError>
#include <QString>
#include <functional>
#include <optional>

namespace zel {

// The downloader's task records in one SQLite file. Every write is one statement in
// SQLite's journal, so a crash leaves either the old or the new record. A record that
// cannot be read back is skipped with a debug line; the others stay usable.
//
// Each record is also kept as a copy beside the file (TaskRecordMirror). A file that is
// not a sound database of these records (cut short, a damaged page or index, one whose
// ordered reads fail, a header SQLite does not accept or opens read-only, another schema)
// is set aside as "<file>.corrupt" and started afresh, and the records it lost come back
// from their copies, as does a record whose text no longer reads. A file that another
// program holds locked is not waited for at construction: it is not open, and
// openIfUnlocked() tries again.
//
// A small marker file beside it says records were kept here once: a start that finds
// neither the file nor a single copy, but the marker, has lost them (recovered() is then
// an empty list) rather than being a first run.
class TaskRecordDatabase {
public:
    // Whether a record read back (from the file or a copy) may be listed; one that may not
    // is skipped and left where it is.
    using RecordCheck = std::function<bool(const TaskRecord &)>;

    // Opens (creating when needed) the database file; isOpen() tells whether it worked.
    explicit TaskRecordDatabase(const QString &filePath, RecordCheck accepts = {});
    ~TaskRecordDatabase();
    TaskRecordDatabase(const TaskRecordDatabase &) = delete;
    TaskRecordDatabase &operator=(const TaskRecordDatabase &) = delete;

    bool isOpen() const { return m_open; }
    // Another program held the file locked at the last attempt to open it.
    bool isLocked() const { return m_locked; }
    // Tries a locked file again, waiting a short while for the other program; answers
    // whether it is open now.
    bool openIfUnlocked();
    // The records brought back from their copies when the file was damaged or had lost
    // them; nothing when it read as it should.
    const std::optional<QList<TaskRecord>> &recovered() const { return m_recovered; }
    // Called after a file that failed in use was rebuilt (recovered() holds what came back).
    void onRepairedInUse(std::function<void()> told) { m_repairedInUse = std::move(told); }

    // A read or a write that fails in use on a damaged or read-only file sets it aside and
    // rebuilds the list from the copies, as damage found at open does (recovered() then
    // holds what came back), and is made once more on the rebuilt file.
    bool store(const TaskRecord &record);
    std::optional<TaskRecord> record(const QString &taskId);
    // In enqueue order.
    QList<TaskRecord> records(const QString &group);
    QList<TaskRecord> allRecords();
    // The same one record at a time, of the group or of all groups for an empty one, so
    // that a long list is never held whole. visit must not write to the list.
    using Visit = std::function<void(const TaskRecord &)>;
    void forEach(const QString &group, const Visit &visit);
    bool remove(const QString &taskId);
    qint64 nextEnqueueOrder();

private:
    enum class Opening { opened, locked, damaged, failed };

    void openWaitingAtMost(int busyTimeoutMs);
    Opening open(int busyTimeoutMs);
    void close();
    void setAside();
    void recoverFromCopies();
    // Records are kept from now on: the marker is written once.
    void markRecordsKept();
    // Sets a file that failed in use aside and rebuilds it; answers whether it is open.
    bool repairAfter(const QSqlError &error);
    bool insert(const TaskRecord &record, bool mayRepair = true);
    qint64 readNextEnqueueOrder(bool mayRepair);
    QList<TaskRecord> select(const QString &where, const QString &value);
    // listed: the ids visited so far, so that a read made again after a repair visits
    // each record once.
    void visitWhere(const QString &where, const QString &value, const Visit &visit, QSet<QString> &listed,
                    bool mayRepair = true);

    QString m_connection;
    QString m_path;
    QString m_markerPath;
    TaskRecordMirror m_mirror;
    RecordCheck m_accepts;
    std::function<void()> m_repairedInUse;
    bool m_open = false;
    bool m_locked = false;
    bool m_repairing = false;
    bool m_marked = false;
    std::optional<QList<TaskRecord>> m_recovered;
};

}
