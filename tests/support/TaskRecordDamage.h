#pragma once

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

}
