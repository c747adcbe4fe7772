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

// How long one statement of an open file waits for another program's lock; opening at
// start does not wait at all, and a later attempt only briefly.
constexpr int kBusyTimeoutMs = 2'000;
constexpr int kReopenBusyTimeoutMs = 100;

// SQLite's primary result codes (the low byte of an extended one).
constexpr int kSqliteError = 1;
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFormat = 24;
constexpr int kSqliteNotADatabase = 26;

int sqliteResultCode(const QSqlError &error) { return error.nativeErrorCode().toInt() & 0xff; }

bool isLockError(const QSqlError &error)
{
    const int code = sqliteResultCode(error);
    return code == kSqliteBusy || code == kSqliteLocked;
}

bool isCorruptionError(const QSqlError &error)
{
    const int code = sqliteResultCode(error);
    return code == kSqliteCorrupt || code == kSqliteNotADatabase;
}

// What SQLite answers when reading a file it cannot make sense of; "unsupported file
// format" comes with the generic code.
bool isUnreadableFileError(const QSqlError &error)
{
    const int code = sqliteResultCode(error);
    return isCorruptionError(error) || code == kSqliteError || code == kSqliteFormat;
}

quint32 bigEndianAt(const QByteArray &bytes, int offset, int length)
{
    quint32 value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | quint8(bytes[offset + i]);
    return value;
}

// What the file's own header says against its size, before SQLite reads it: a file cut
// short by a few bytes passes SQLite's checks with its last page read as zeros. An empty
// file is a new database.
std::optional<QString> taskRecordFileShapeFault(const QString &path)
{
    QFile file(path);
    if (file.size() == 0 || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    constexpr int kHeaderSize = 100;
    const QByteArray header = file.read(kHeaderSize);
    if (header.size() < kHeaderSize || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return QStringLiteral("no database header");
    const quint32 storedPageSize = bigEndianAt(header, 16, 2);
    const qint64 pageSize = storedPageSize == 1 ? 65'536 : storedPageSize;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("an impossible page size");
    if (file.size() % pageSize != 0)
        return QStringLiteral("cut inside a page");
    // The page count is believed only while the change counter matches its own copy.
    if (bigEndianAt(header, 24, 4) == bigEndianAt(header, 92, 4) && qint64(bigEndianAt(header, 28, 4)) * pageSize > file.size())
        return QStringLiteral("shorter than its page count");
    return std::nullopt;
}

QString taskRecordCopiesFolder(const QString &databasePath)
{
    const QFileInfo database(databasePath);
    return database.absoluteDir().filePath(database.completeBaseName() + QStringLiteral("_records"));
}

QString taskRecordMarkerPath(const QString &databasePath)
{
    const QFileInfo database(databasePath);
    return database.absoluteDir().filePath(database.completeBaseName() + QStringLiteral(".kept"));
}

}

TaskRecordDatabase::TaskRecordDatabase(const QString &filePath, RecordCheck accepts)
    : m_connection(nextTaskRecordConnectionName()), m_path(filePath), m_markerPath(taskRecordMarkerPath(filePath)),
      m_mirror(taskRecordCopiesFolder(filePath)), m_accepts(std::move(accepts))
{
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    openWaitingAtMost(0);
}

bool TaskRecordDatabase::openIfUnlocked()
{
    if (!m_open && m_locked)
        openWaitingAtMost(kReopenBusyTimeoutMs);
    return m_open;
}

void TaskRecordDatabase::openWaitingAtMost(int busyTimeoutMs)
{
    // A missing or empty file is a new database: a first run, or records lost with it.
    const bool noFile = QFileInfo(m_path).size() == 0;
    Opening opening = open(busyTimeoutMs);
    if (opening == Opening::damaged) {
        close();
        setAside();
        m_recovered = QList<TaskRecord>();
        opening = open(busyTimeoutMs);
    }
    m_open = opening == Opening::opened;
    m_locked = opening == Opening::locked;
    if (!m_open) {
        qWarning().noquote() << "transfer records: cannot use" << m_path
                             << (m_locked ? "while another program holds it locked; trying again later" : "");
        close();
        return;
    }
    recoverFromCopies();
    // Nothing came back from the copies although records were kept: the list was lost
    // with all of them, which is damage to be told, not a first run.
    if (noFile && !m_recovered && QFileInfo::exists(m_markerPath)) {
        qWarning().noquote() << "transfer records:" << m_path << "and every copy of its records are gone";
        m_recovered = QList<TaskRecord>();
    }
}

void TaskRecordDatabase::markRecordsKept()
{
    if (m_marked)
        return;
    QFile marker(m_markerPath);
    m_marked = marker.exists() || marker.open(QIODevice::WriteOnly);
    if (!m_marked)
        qWarning().noquote() << "transfer records: cannot write" << m_markerPath << marker.errorString();
}

TaskRecordDatabase::~TaskRecordDatabase()
{
    close();
    QSqlDatabase::removeDatabase(m_connection);
}

TaskRecordDatabase::Opening TaskRecordDatabase::open(int busyTimeoutMs)
{
    if (const std::optional<QString> fault = taskRecordFileShapeFault(m_path)) {
        qWarning().noquote() << "transfer records:" << m_path << "is damaged:" << *fault;
        return Opening::damaged;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    const auto failure = [&](const QSqlError &error, bool damagedOtherwise) {
        qWarning().noquote() << "transfer records:" << m_path << error.text();
        if (isLockError(error))
            return Opening::locked;
        return damagedOtherwise || isCorruptionError(error) ? Opening::damaged : Opening::failed;
    };
    if (!db.open())
        return failure(db.lastError(), false);
    QSqlQuery query(db);
    // Read-only checks first: a file set aside must be kept as it was found. The full
    // check also compares every index with its table, which the quick one does not.
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")))
        return failure(query.lastError(), isUnreadableFileError(query.lastError()));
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
    // An index entry can be damaged so that the check above passes while every read
    // through it fails: the list's own reads are made once, before anything is written.
    if (hasTable) {
        if (!query.exec(QStringLiteral("SELECT task_id FROM task_records ORDER BY enqueue_order, task_id")))
            return failure(query.lastError(), true);
        while (query.next()) {
        }
        if (query.lastError().isValid())
            return failure(query.lastError(), true);
        if (!query.exec(QStringLiteral("SELECT COALESCE(MAX(enqueue_order), 0) FROM task_records")) || !query.next())
            return failure(query.lastError(), true);
        query.finish();
    }
    // A file SQLite opens read-only (a write version it does not know) would list but
    // refuse every write: a write that changes nothing proves it takes them.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failure(query.lastError(), true);
    const qint64 version = query.value(0).toLongLong();
    query.finish();
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)))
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
    // Statements from now on wait for a passing lock as long as a user would.
    query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs));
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
    // A record whose text no longer reads is as good as lost: its copy replaces it.
    QSet<QString> present;
    {
        QSqlQuery query(QSqlDatabase::database(m_connection));
        query.prepare(QStringLiteral("SELECT task_id, record FROM task_records"));
        if (!runTaskRecordStatement(query, QStringLiteral("reading the ids")))
            return;
        while (query.next()) {
            const QJsonDocument doc = QJsonDocument::fromJson(query.value(1).toString().toUtf8());
            const auto record = doc.isObject() ? TaskRecord::fromJson(doc.object()) : std::nullopt;
            if (record && record->task.taskId == query.value(0).toString())
                present.insert(record->task.taskId);
        }
    }
    QList<TaskRecord> missing;
    QSet<QString> copied;
    for (const TaskRecord &copy : m_mirror.allBut(present, copied)) {
        copied.insert(copy.task.taskId);
        if (m_accepts && !m_accepts(copy)) {
            qWarning().noquote() << "transfer records: a copy outside the download folders is not listed";
            continue;
        }
        if (!present.contains(copy.task.taskId) && insert(copy))
            missing.append(copy);
    }
    if (!present.isEmpty() || !copied.isEmpty())
        markRecordsKept();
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

bool TaskRecordDatabase::repairAfter(const QSqlError &error)
{
    if (m_repairing || !(isCorruptionError(error) || sqliteResultCode(error) == kSqliteReadOnly))
        return false;
    qWarning().noquote() << "transfer records:" << m_path << "failed in use:" << error.text();
    m_repairing = true;
    close();
    setAside();
    if (!m_recovered)
        m_recovered = QList<TaskRecord>();
    m_open = open(kBusyTimeoutMs) == Opening::opened;
    if (m_open)
        recoverFromCopies();
    else
        close();
    m_repairing = false;
    if (m_open && m_repairedInUse)
        m_repairedInUse();
    return m_open;
}

bool TaskRecordDatabase::insert(const TaskRecord &record, bool mayRepair)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO task_records (task_id, task_group, enqueue_order, record) "
                                 "VALUES (?, ?, ?, ?)"));
    query.addBindValue(record.task.taskId);
    query.addBindValue(record.task.group);
    query.addBindValue(record.enqueueOrder);
    query.addBindValue(QString::fromUtf8(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact)));
    if (runTaskRecordStatement(query, QStringLiteral("storing a record")))
        return true;
    return mayRepair && repairAfter(query.lastError()) && insert(record, false);
}

bool TaskRecordDatabase::store(const TaskRecord &record)
{
    if (!m_open || !insert(record))
        return false;
    m_mirror.keep(record);
    markRecordsKept();
    return true;
}
std::optional<TaskRecord> TaskRecordDatabase::record(const QString &taskId)
{
    const QList<TaskRecord> found = select(QStringLiteral("task_id"), taskId);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<TaskRecord> TaskRecordDatabase::records(const QString &group)
{
    return select(QStringLiteral("task_group"), group);
}

QList<TaskRecord> TaskRecordDatabase::allRecords()
{
    return select({}, {});
}

void TaskRecordDatabase::forEach(const QString &group, const Visit &visit)
{
    QSet<QString> listed;
    visitWhere(group.isEmpty() ? QString() : QStringLiteral("task_group"), group, visit, listed);
}

QList<TaskRecord> TaskRecordDatabase::select(const QString &where, const QString &value)
{
    QList<TaskRecord> result;
    QSet<QString> listed;
    visitWhere(where, value, [&result](const TaskRecord &record) { result.append(record); }, listed);
    return result;
}

void TaskRecordDatabase::visitWhere(const QString &where, const QString &value, const Visit &visit,
                                    QSet<QString> &listed, bool mayRepair)
{
    if (!m_open)
        return;
    QSqlQuery query(QSqlDatabase::database(m_connection));
    // The column name is one of ours, never outside input; the value is bound.
    QString sql = QStringLiteral("SELECT task_id, record FROM task_records");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE %1 = ?").arg(where);
    query.prepare(sql + QStringLiteral(" ORDER BY enqueue_order, task_id"));
    if (!where.isEmpty())
        query.addBindValue(value);
    const auto readAgain = [&] {
        if (mayRepair && repairAfter(query.lastError()))
            visitWhere(where, value, visit, listed, false);
    };
    if (!runTaskRecordStatement(query, QStringLiteral("reading records")))
        return readAgain();
    // A task listed twice (an index damaged while the program runs) is listed once.
    while (query.next()) {
        const QJsonDocument doc = QJsonDocument::fromJson(query.value(1).toString().toUtf8());
        const auto record = doc.isObject() ? TaskRecord::fromJson(doc.object()) : std::nullopt;
        if (!record) {
            qDebug().noquote() << "transfer records: skipping an unreadable record";
            continue;
        }
        if (m_accepts && !m_accepts(*record)) {
            qWarning().noquote() << "transfer records: a record outside the download folders is not listed";
            continue;
        }
        if (!listed.contains(record->task.taskId)) {
            listed.insert(record->task.taskId);
            visit(*record);
        }
    }
    if (query.lastError().isValid()) {
        qDebug().noquote() << "transfer records: reading records failed:" << query.lastError().text();
        readAgain();
    }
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
    // Rebuilt from the copies, the list no longer holds it: its copy went first.
    return runTaskRecordStatement(query, QStringLiteral("removing a record")) || repairAfter(query.lastError());
}

qint64 TaskRecordDatabase::nextEnqueueOrder() { return readNextEnqueueOrder(true); }

qint64 TaskRecordDatabase::readNextEnqueueOrder(bool mayRepair)
{
    if (!m_open)
        return 0;
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(QStringLiteral("SELECT COALESCE(MAX(enqueue_order), 0) + 1 FROM task_records"));
    if (!runTaskRecordStatement(query, QStringLiteral("reading the order")) || !query.next())
        return mayRepair && repairAfter(query.lastError()) ? readNextEnqueueOrder(false) : 0;
    return query.value(0).toLongLong();
}

}
