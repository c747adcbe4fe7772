#include "TaskRecordDatabase.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>

namespace zel {

namespace {

QString nextTaskRecordConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("zel-transfer-records-%1").arg(counter.fetchAndAddRelaxed(1));
}

bool runTaskRecordStatement(QSqlQuery &query, const QString &what)
{
    if (query.exec())
        return true;
    qDebug().noquote() << "transfer records:" << what << "failed:" << query.lastError().text();
    return false;
}

// How long one statement waits for another program's lock, and how often opening is
// tried again while the file stays locked.
constexpr int kBusyTimeoutMs = 2'000;
constexpr int kLockedOpenAttempts = 5;

// SQLite's primary result codes (the low byte of an extended one).
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

int sqliteResultCode(const QSqlError &error) { return error.nativeErrorCode().toInt() & 0xff; }

bool isLockError(const QSqlError &error)
{
    const int code = sqliteResultCode(error);
    return code == kSqliteBusy || code == kSqliteLocked;
}

QString taskRecordCopiesFolder(const QString &databasePath)
{
    const QFileInfo database(databasePath);
    return database.absoluteDir().filePath(database.completeBaseName() + QStringLiteral("_records"));
}

}

TaskRecordDatabase::TaskRecordDatabase(const QString &filePath)
    : m_connection(nextTaskRecordConnectionName()), m_path(filePath), m_mirror(taskRecordCopiesFolder(filePath))
{
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    Opening opening = open();
    for (int attempt = 1; opening == Opening::locked && attempt < kLockedOpenAttempts; ++attempt) {
        qWarning().noquote() << "transfer records:" << m_path << "is locked by another program; trying again";
        close();
        opening = open();
    }
    if (opening == Opening::damaged) {
        close();
        setAside();
        m_recovered = QList<TaskRecord>();
        opening = open();
    }
    m_open = opening == Opening::opened;
    if (!m_open) {
        qWarning().noquote() << "transfer records: cannot use" << m_path
                             << (opening == Opening::locked ? "while another program holds it locked" : "");
        close();
        return;
    }
    recoverFromCopies();
}

TaskRecordDatabase::~TaskRecordDatabase()
{
    close();
    QSqlDatabase::removeDatabase(m_connection);
}

TaskRecordDatabase::Opening TaskRecordDatabase::open()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    const auto failure = [&](const QSqlError &error, bool damagedOtherwise) {
        qWarning().noquote() << "transfer records:" << m_path << error.text();
        if (isLockError(error))
            return Opening::locked;
        const int code = sqliteResultCode(error);
        return damagedOtherwise || code == kSqliteCorrupt || code == kSqliteNotADatabase ? Opening::damaged
                                                                                         : Opening::failed;
    };
    if (!db.open())
        return failure(db.lastError(), false);
    QSqlQuery query(db);
    // Read-only checks first: a file set aside must be kept as it was found.
    if (!query.exec(QStringLiteral("PRAGMA quick_check")))
        return failure(query.lastError(), false);
    if (!query.next() || query.value(0).toString() != QLatin1String("ok")) {
        qWarning().noquote() << "transfer records:" << m_path << "fails its check:" << query.value(0).toString();
        return Opening::damaged;
    }
    query.finish();
    // Another program's database, or a table of ours with other columns, is not ours to change.
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")))
        return failure(query.lastError(), false);
    bool hasTable = false;
    while (query.next()) {
        if (query.value(0).toString() != QLatin1String("task_records"))
            return failure(QSqlError(QString(), QStringLiteral("holds other tables")), true);
        hasTable = true;
    }
    if (hasTable
        && !query.exec(QStringLiteral("SELECT task_id, task_group, enqueue_order, record FROM task_records LIMIT 0")))
        return failure(query.lastError(), true);
    // WAL with full sync: a killed process leaves the last committed record readable.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return failure(query.lastError(), false);
    query.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS task_records ("
                                   "task_id TEXT PRIMARY KEY, task_group TEXT NOT NULL, "
                                   "enqueue_order INTEGER NOT NULL, record TEXT NOT NULL)")))
        return failure(query.lastError(), false);
    // Every enqueue asks for the highest order: without an index that reads the whole table.
    if (!query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS task_records_order ON task_records (enqueue_order)")))
        return failure(query.lastError(), false);
    return Opening::opened;
}

void TaskRecordDatabase::close()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    db.close();
}

void TaskRecordDatabase::setAside()
{
    // Kept for whoever wants to look into it; only the newest damaged file is kept.
    const QString aside = m_path + QStringLiteral(".corrupt");
    for (const QString &suffix : {QStringLiteral(""), QStringLiteral("-wal")}) {
        QFile::remove(aside + suffix);
        if (QFile::exists(m_path + suffix) && !QFile::rename(m_path + suffix, aside + suffix))
            qWarning().noquote() << "transfer records: cannot set" << m_path + suffix << "aside";
    }
    QFile::remove(m_path + QStringLiteral("-shm"));
    qWarning().noquote() << "transfer records: the damaged" << m_path << "was set aside as" << aside;
}

void TaskRecordDatabase::recoverFromCopies()
{
    QSet<QString> present;
    {
        QSqlQuery query(QSqlDatabase::database(m_connection));
        query.prepare(QStringLiteral("SELECT task_id FROM task_records"));
        if (!runTaskRecordStatement(query, QStringLiteral("reading the ids")))
            return;
        while (query.next())
            present.insert(query.value(0).toString());
    }
    QList<TaskRecord> missing;
    QSet<QString> copied;
    for (const TaskRecord &copy : m_mirror.all()) {
        copied.insert(copy.task.taskId);
        if (!present.contains(copy.task.taskId) && insert(copy))
            missing.append(copy);
    }
    // Records written before copies were kept get theirs now.
    if (copied.size() < present.size()) {
        for (const TaskRecord &record : allRecords()) {
            if (!copied.contains(record.task.taskId))
                m_mirror.keep(record);
        }
    }
    // Copies outlive their records only when the file lost them.
    if (missing.isEmpty() && !m_recovered)
        return;
    if (!m_recovered)
        m_recovered = QList<TaskRecord>();
    m_recovered->append(missing);
    qWarning().noquote() << "transfer records:" << missing.size() << "records found again in" << m_mirror.folder();
}

bool TaskRecordDatabase::insert(const TaskRecord &record)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO task_records (task_id, task_group, enqueue_order, record) "
                                 "VALUES (?, ?, ?, ?)"));
    query.addBindValue(record.task.taskId);
    query.addBindValue(record.task.group);
    query.addBindValue(record.enqueueOrder);
    query.addBindValue(QString::fromUtf8(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact)));
    return runTaskRecordStatement(query, QStringLiteral("storing a record"));
}

bool TaskRecordDatabase::store(const TaskRecord &record)
{
    if (!m_open || !insert(record))
        return false;
    m_mirror.keep(record);
    return true;
}
std::optional<TaskRecord> TaskRecordDatabase::record(const QString &taskId) const
{
    const QList<TaskRecord> found = select(QStringLiteral("task_id"), taskId);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<TaskRecord> TaskRecordDatabase::records(const QString &group) const
{
    return select(QStringLiteral("task_group"), group);
}

QList<TaskRecord> TaskRecordDatabase::allRecords() const
{
    return select({}, {});
}

QList<TaskRecord> TaskRecordDatabase::select(const QString &where, const QString &value) const
{
    QList<TaskRecord> result;
    if (!m_open)
        return result;
    QSqlQuery query(QSqlDatabase::database(m_connection));
    // The column name is one of ours, never outside input; the value is bound.
    QString sql = QStringLiteral("SELECT task_id, record FROM task_records");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE %1 = ?").arg(where);
    query.prepare(sql + QStringLiteral(" ORDER BY enqueue_order, task_id"));
    if (!where.isEmpty())
        query.addBindValue(value);
    if (!runTaskRecordStatement(query, QStringLiteral("reading records")))
        return result;
    while (query.next()) {
        const QJsonDocument doc = QJsonDocument::fromJson(query.value(1).toString().toUtf8());
        const auto record = doc.isObject() ? TaskRecord::fromJson(doc.object()) : std::nullopt;
        if (!record) {
            qDebug().noquote() << "transfer records: skipping an unreadable record";
            continue;
        }
        result.append(*record);
    }
    return result;
}

bool TaskRecordDatabase::remove(const QString &taskId)
{
    if (!m_open)
        return false;
    // The copy goes first: a copy without its record would bring a removed task back.
    m_mirror.forget(taskId);
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("DELETE FROM task_records WHERE task_id = ?"));
    query.addBindValue(taskId);
    return runTaskRecordStatement(query, QStringLiteral("removing a record"));
}

qint64 TaskRecordDatabase::nextEnqueueOrder() const
{
    if (!m_open)
        return 0;
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT COALESCE(MAX(enqueue_order), 0) + 1 FROM task_records"));
    if (!runTaskRecordStatement(query, QStringLiteral("reading the order")) || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

}
