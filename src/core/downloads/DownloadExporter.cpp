/*
 * Copies a finished download's file to a path the user picks. exportItem proposes a name, waits
 * for the save dialog, then copies on a pool thread while the coroutine is suspended. The worker
 * reports back only an error text, which becomes an ExportFailure.
 */
#include "DownloadExporter.h"

#include "core/platform/SaveFilePort.h"

#include <QFile>
#include <QFileInfo>
#include <QCoroFuture>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace zel {

QString suggestedExportFilename(const DownloadItem &item)
{
    QString base = item.title.trimmed();
    if (base.isEmpty())
        base = item.id;
    // Each character is replaced one for one, so "AC/DC: Live" becomes "AC_DC_ Live".
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        base.replace(c, QLatin1Char('_'));
    QString extension;
    if (item.filePath && !QFileInfo(*item.filePath).suffix().isEmpty())
        extension = QLatin1Char('.') + QFileInfo(*item.filePath).suffix();
    else
        extension = shape(item.kind) == MediaShape::poster ? QStringLiteral(".mp4") : QStringLiteral(".mp3");
    return base.endsWith(extension, Qt::CaseInsensitive) ? base : base + extension;
}

QCoro::Task<bool> DownloadExporter::exportItem(DownloadItem item, SaveFilePort &port)
{
    if (!item.filePath || item.filePath->isEmpty())
        throw ExportFailure(QStringLiteral("No file to export"));
    auto choosing = port.chooseSavePath(suggestedExportFilename(item));
    const std::optional<QString> target = co_await std::move(choosing);
    if (!target)
        co_return false;
    const QString source = *item.filePath;
    // The lambda captures both paths by value, so the worker shares no data with the coroutine. An
    // empty result means success.
    QFuture<QString> copying = QtConcurrent::run([source, target = *target]() -> QString {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return in.errorString();
        // QSaveFile writes to a temporary file and replaces the target only on commit(), so an
        // early return leaves an existing target as it was.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return out.errorString();
        QByteArray chunk;
        while (!(chunk = in.read(1 << 20)).isEmpty()) {
            if (out.write(chunk) != chunk.size())
                return out.errorString();
        }
        // read() gives an empty chunk both at the end and on an error; without this check a
        // truncated copy would be committed.
        if (in.error() != QFileDevice::NoError)
            return in.errorString();
        return out.commit() ? QString() : out.errorString();
    });
    const QString error = co_await std::move(copying);
    if (!error.isEmpty())
        throw ExportFailure(error);
    co_return true;
}

}
