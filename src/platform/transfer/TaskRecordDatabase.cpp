#include "TaskRecordDatabase.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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

}

TaskRecordDatabase::TaskRecordDatabase(const QString &filePath) : m_connection(nextTaskRecordConnectionName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(filePath);
    if (!db.open()) {
        qDebug().noquote() << "transfer records: cannot open the database:" << db.lastError().text();
        return;
    }
    QSqlQuery query(db);
    // WAL with full sync: a killed process leaves the last committed record readable.
    query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    query.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    query.prepare(QStringLiteral("CREATE TABLE IF NOT EXISTS task_records ("
                                 "task_id TEXT PRIMARY KEY, task_group TEXT NOT NULL, "
                                 "enqueue_order INTEGER NOT NULL, record TEXT NOT NULL)"));
    m_open = runTaskRecordStatement(query, QStringLiteral("creating the table"));
    // Every enqueue asks for the highest order: without an index that reads the whole table.
    query.prepare(QStringLiteral("CREATE INDEX IF NOT EXISTS task_records_order ON task_records (enqueue_order)"));
    m_open = m_open && runTaskRecordStatement(query, QStringLiteral("creating the order index"));
}

TaskRecordDatabase::~TaskRecordDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool TaskRecordDatabase::store(const TaskRecord &record)
{
    if (!m_open)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO task_records (task_id, task_group, enqueue_order, record) "
                                 "VALUES (?, ?, ?, ?)"));
    query.addBindValue(record.task.taskId);
    query.addBindValue(record.task.group);
    query.addBindValue(record.enqueueOrder);
    query.addBindValue(QString::fromUtf8(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact)));
    return runTaskRecordStatement(query, QStringLiteral("storing a record"));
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
