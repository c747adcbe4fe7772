/*
 * Writes, deletes and reads back JSON copies of task records. One function turns a task id into a
 * path for all three jobs, so a copy's name can be checked against the id inside it. The text last
 * written or read for an id stays in memory, and a record whose text is unchanged costs no write.
 */
#include "TaskRecordMirror.h"

#include "base/StoreFile.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <algorithm>

namespace zel {

namespace {

// One download's record: a larger copy is damage, never read whole.
constexpr qint64 kMaxRecordBytes = 1024 * 1024;

// The record without what changes with every few percent of a transfer.
QByteArray mirroredRecordText(const TaskRecord &record)
{
    QJsonObject json = record.toJson();
    json.remove(QStringLiteral("progress"));
    // QJsonObject keeps its keys sorted, so equal records give equal bytes and keep() can compare
    // texts.
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

}

TaskRecordMirror::TaskRecordMirror(QString folder) : m_folder(std::move(folder)) {}

QString TaskRecordMirror::pathOf(const QString &taskId) const
{
    // Ids come from the service: a digest is a file name whatever they hold.
    const QByteArray digest = QCryptographicHash::hash(taskId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_folder).filePath(QString::fromLatin1(digest) + QStringLiteral(".json"));
}

void TaskRecordMirror::keep(const TaskRecord &record)
{
    const QByteArray text = mirroredRecordText(record);
    // An unknown id yields an empty array, which JSON text never equals, so a first copy is
    // written.
    if (m_kept.value(record.task.taskId) == text)
        return;
    QString problem;
    if (!replaceStoreFile(pathOf(record.task.taskId), text, &problem)) {
        qWarning().noquote() << "transfer records: cannot keep a copy in" << pathOf(record.task.taskId) << problem;
        return;
    }
    // Remembered only after the file was replaced: after a failed write the next call tries again,
    // even with the same text.
    m_kept.insert(record.task.taskId, text);
}

void TaskRecordMirror::forget(const QString &taskId)
{
    // Without this, keeping the same record again would match the old text and leave it without a
    // file.
    m_kept.remove(taskId);
    QFile::remove(pathOf(taskId));
}

QList<TaskRecord> TaskRecordMirror::allBut(const QSet<QString> &known, QSet<QString> &knownFound)
{
    // A digest cannot be turned back into an id, so the known ids are hashed forward and looked up
    // by path.
    QHash<QString, QString> knownByPath;
    for (const QString &taskId : known)
        knownByPath.insert(pathOf(taskId), taskId);
    QList<TaskRecord> records;
    QDirIterator files(m_folder, {QStringLiteral("*.json")}, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        // An empty copy is as good as none: it is read, skipped and written again.
        if (const auto found = knownByPath.constFind(path);
            found != knownByPath.constEnd() && files.fileInfo().size() > 0) {
            knownFound.insert(*found);
            continue;
        }
        const StoreFileRead file = readStoreFile(path, kMaxRecordBytes);
        const QByteArray &text = file.bytes;
        const QJsonDocument doc = QJsonDocument::fromJson(text);
        const auto record = doc.isObject() ? TaskRecord::fromJson(doc.object()) : std::nullopt;
        // A copy renamed or holding another task's id is skipped too, so one id cannot come back
        // from two files.
        if (!record || pathOf(record->task.taskId) != path) {
            qDebug().noquote() << "transfer records: skipping an unreadable copy" << path << file.problem;
            continue;
        }
        m_kept.insert(record->task.taskId, text);
        records.append(*record);
    }
    // The directory gives no dependable order; the id settles equal enqueue orders, so the result
    // is the same each time.
    std::sort(records.begin(), records.end(), [](const TaskRecord &a, const TaskRecord &b) {
        return a.enqueueOrder != b.enqueueOrder ? a.enqueueOrder < b.enqueueOrder : a.task.taskId < b.task.taskId;
    });
    return records;
}

}
