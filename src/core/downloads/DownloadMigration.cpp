/*
 * Deletes one key from the given preference store without suspending; a standard exception ends as
 * a debug line, not in the caller.
 */
#include "DownloadMigration.h"

#include "core/storage/KeyValueStore.h"

#include <QDebug>
#include <exception>

namespace zel {

QCoro::Task<void> DownloadMigration::run(KeyValueStore &preferences)
{
    try {
        preferences.remove(QStringLiteral("downloads.records"));
    } catch (const std::exception &error) {
        qDebug().noquote() << "DownloadMigration.run error: " + QString::fromUtf8(error.what()) + u'\n';
    }
    co_return;
}

}
