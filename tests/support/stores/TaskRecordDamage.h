#pragma once

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace zel::test {

// Points the enqueue-order index of the task records in use at the table's own pages
// through another connection: the file still opens, but every ordered read of the list
// then fails as malformed. False when a step could not be made.
inline bool breakTaskRecordOrderIndex(const QString &databasePath)
{
    bool made = false;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damaging"));
        other.setDatabaseName(databasePath);
        QSqlQuery query(other);
        if (other.open() && query.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'task_records'"))
            && query.next()) {
            const qint64 tableRoot = query.value(0).toLongLong();
            if (query.exec(QStringLiteral("PRAGMA schema_version")) && query.next()) {
                const qint64 schema = query.value(0).toLongLong();
                query.finish();
                made = query.exec(QStringLiteral("PRAGMA writable_schema = ON"))
                    && query.exec(QStringLiteral("UPDATE sqlite_master SET rootpage = %1 WHERE name = 'task_records_order'")
                                      .arg(tableRoot))
                    && query.exec(QStringLiteral("PRAGMA schema_version = %1").arg(schema + 1));
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damaging"));
    return made;
}

// Writes every record once more, in enqueue order, into the emptied table, as a list
// rebuilt from its record copies holds them: the first record is row 1 with order 1, and
// its entry in the order index holds both as the constant 1, in no bytes of their own.
// Then one byte of that entry changes: its record header claims one type fewer. SQLite's
// full check still finds every row in the index (it compares the one type left, and reads
// the byte after it as the next), while any read through the index finds no row id in the
// entry and fails as malformed. False when a step could not be made.
inline bool breakFirstTaskRecordOrderEntry(const QString &databasePath)
{
    qint64 indexRoot = 0;
    qint64 pageSize = 0;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damaging"));
        other.setDatabaseName(databasePath);
        QSqlQuery query(other);
        const bool rewritten = other.open() && other.transaction()
            && query.exec(QStringLiteral("CREATE TEMP TABLE kept AS SELECT * FROM task_records"))
            && query.exec(QStringLiteral("DELETE FROM task_records"))
            && query.exec(QStringLiteral("INSERT INTO task_records SELECT * FROM kept ORDER BY enqueue_order"))
            && other.commit();
        if (rewritten && query.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'task_records_order'"))
            && query.next()) {
            indexRoot = query.value(0).toLongLong();
            if (query.exec(QStringLiteral("PRAGMA page_size")) && query.next())
                pageSize = query.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damaging"));
    QFile file(databasePath);
    if (indexRoot < 2 || pageSize <= 0 || !file.open(QIODevice::ReadWrite) || !file.seek((indexRoot - 1) * pageSize))
        return false;
    const QByteArray page = file.read(pageSize);
    // A leaf page of an index: its cell count, then one two-byte offset per cell.
    if (page.size() != pageSize || page.at(0) != 0x0a)
        return false;
    const auto twoBytes = [&page](qsizetype at) { return quint8(page.at(at)) << 8 | quint8(page.at(at + 1)); };
    const QByteArray firstEntry("\x03\x03\x09\x09", 4); // payload 3, header 3, types "1" and "1"
    for (int cell = 0; cell < twoBytes(3); ++cell) {
        const qsizetype at = twoBytes(8 + 2 * cell);
        if (page.mid(at, 4) == firstEntry)
            return file.seek((indexRoot - 1) * pageSize + at + 1) && file.putChar(0x02);
    }
    return false;
}

}
