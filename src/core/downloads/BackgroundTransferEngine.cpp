/*
 * Adapts a file downloader to the store's engine interface: requests become tasks of one group,
 * and the downloader's status and progress signals are translated into the store's events. The
 * downloader's records are the lasting state, from which the download list, file paths and
 * recovery count are worked out. A record whose metadata is a non-empty map of strings is a
 * download of its own; one without is at most a subtitle file, tied to its download by the form of
 * its id. Files that lost their record get a new one before the list is rebuilt.
 */
#include "BackgroundTransferEngine.h"

#include "UnclaimedDownloadFiles.h"

#include "base/AppException.h"
#include "platform/transfer/FileDownloader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace zel {

namespace {

const QString kTransferGroup = QString::fromLatin1(BackgroundTransferEngine::kGroup);

// Eight transfer states fold into six: a task waiting to retry reads as queued, and one not found
// reads as failed.
DownloadItemStatus restoredDownloadStatus(TransferStatus status)
{
    switch (status) {
    case TransferStatus::enqueued:
    case TransferStatus::waitingToRetry: return DownloadItemStatus::queued;
    case TransferStatus::running: return DownloadItemStatus::downloading;
    case TransferStatus::complete: return DownloadItemStatus::done;
    case TransferStatus::canceled: return DownloadItemStatus::canceled;
    case TransferStatus::paused: return DownloadItemStatus::paused;
    case TransferStatus::failed:
    case TransferStatus::notFound: return DownloadItemStatus::failed;
    }
    // Each state returns above, so a new one needs its own case: reaching this line is undefined
    // behaviour in a release build.
    Q_UNREACHABLE();
}

// Metadata text as a map of strings; anything else reads as an empty map.
QMap<QString, QString> restoredMetaDataMap(const QString &text)
{
    QMap<QString, QString> map;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return map;
    const QJsonObject object = doc.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // One value that is not a string discards the entries read so far: a caller gets the whole
        // map or nothing.
        if (!it.value().isString())
            return {};
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

// "<parent>.<language>.<vtt|srt>" with a non-empty parent and language.
std::optional<RestoredSubtitleChild> restoredSubtitleChild(const QString &taskId)
{
    // Read from the right, so dots in the parent's id survive: "a.b.en.vtt" gives parent "a.b" and
    // language "en", while "en.vtt" has too few parts.
    const QStringList parts = taskId.split(QLatin1Char('.'));
    if (parts.size() < 3)
        return std::nullopt;
    const QString format = parts.last();
    const QString language = parts.at(parts.size() - 2);
    const QString parent = parts.mid(0, parts.size() - 2).join(QLatin1Char('.'));
    if ((format != QLatin1String("vtt") && format != QLatin1String("srt")) || language.isEmpty() || parent.isEmpty())
        return std::nullopt;
    return RestoredSubtitleChild{parent, language, taskId};
}

}

BackgroundTransferEngine::BackgroundTransferEngine(FileDownloader &downloader, QObject *parent)
    : DownloadEngine(parent), m_downloader(downloader)
{
    connect(&downloader, &FileDownloader::statusUpdated, this, &BackgroundTransferEngine::mapStatus);
    connect(&downloader, &FileDownloader::progressUpdated, this, &BackgroundTransferEngine::mapProgress);
    connect(&downloader, &FileDownloader::recordsOpenedLate, this, &DownloadEngine::recordsOpenedLate);
    connect(&downloader, &FileDownloader::recordsStayLocked, this, &DownloadEngine::recordsStayLocked);
    // A record lost in use with its copy leaves its file unclaimed, and the next start
    // finds a sound list: it is listed again now.
    connect(&downloader, &FileDownloader::recordsRepairedInUse, this, [this] {
        listUnclaimedFilesAgain();
        // Sent after the listing, so a listener that reads the records now finds the new ones too.
        emit recordsRepairedInUse();
    });
}

bool BackgroundTransferEngine::enqueue(const EngineDownloadRequest &request)
{
    TransferTask task;
    task.taskId = request.id;
    task.url = request.url;
    task.filename = request.filename;
    // The group selects the records that restoredItems and boot walk through; the directory is
    // part of the path by which listUnclaimedFilesAgain knows a file as claimed.
    task.directory = kTransferGroup;
    task.group = kTransferGroup;
    // Without metadata the text is empty, and restoredItems will then take the record for a
    // subtitle file or pass over it.
    task.metaData = request.metaData.value_or(QString());
    task.requiresWiFi = request.requiresWiFi;
    task.priority = request.priority;
    task.retries = 3;
    task.allowPause = true;
    return m_downloader.enqueue(task);
}

bool BackgroundTransferEngine::pause(const QString &id)
{
    // An id with no active task gives false without asking the downloader to pause; resume follows
    // the same rule, while cancel passes every id on.
    return m_downloader.activeTask(id) && m_downloader.pause(id);
}

bool BackgroundTransferEngine::resume(const QString &id)
{
    return m_downloader.activeTask(id) && m_downloader.resume(id);
}

bool BackgroundTransferEngine::cancel(const QString &id)
{
    return m_downloader.cancel(id);
}

std::optional<QString> BackgroundTransferEngine::taskFilePath(const QString &id) const
{
    // The active task answers first; without one, the stored record still gives the path.
    if (const auto task = m_downloader.activeTask(id))
        return m_downloader.filePath(*task);
    if (const auto record = m_downloader.taskRecord(id))
        return m_downloader.filePath(*record);
    return std::nullopt;
}

void BackgroundTransferEngine::removeDownloadFile(const QString &path)
{
    // Checked where it is used: a path from anywhere else is never removed.
    if (m_downloader.isOwnFilePlace(path) && QFileInfo(path).isFile())
        QFile::remove(path);
}

void BackgroundTransferEngine::deleteFile(const QString &id, const std::optional<QString> &filePath)
{
    if (filePath)
        removeDownloadFile(*filePath);
    // The caller's path and the recorded one may differ, so both are tried, and the unfinished
    // ".part" file beside the recorded one goes too.
    if (const auto path = taskFilePath(id)) {
        removeDownloadFile(*path);
        removeDownloadFile(*path + QStringLiteral(".part"));
    }
    // Last, because taskFilePath may need the record to find the file.
    m_downloader.deleteRecord(id);
}

std::optional<qint64> BackgroundTransferEngine::statFile(const QString &id)
{
    const auto path = taskFilePath(id);
    if (!path || !QFileInfo(*path).isFile())
        return std::nullopt;
    return QFileInfo(*path).size();
}

// Both texts are taken by value, so they stay valid in the coroutine while it is suspended.
QCoro::Task<std::optional<QString>> BackgroundTransferEngine::moveToSharedStorage(QString id, QString subdirectory)
{
    auto moving = m_downloader.moveToSharedStorage(id, subdirectory);
    co_return co_await std::move(moving);
}

void BackgroundTransferEngine::updateMetaData(const QString &id, const QString &metaData)
{
    auto record = m_downloader.taskRecord(id);
    if (!record)
        return;
    record->task.metaData = metaData;
    m_downloader.updateTaskRecord(*record);
}

// Gives each file that no record claims a new record, in three steps: collect the claimed paths,
// scan the folders against them, then store what is left.
void BackgroundTransferEngine::listUnclaimedFilesAgain()
{
    QSet<QString> claimed;
    qint64 lastOrder = 0;
    const QDir base(m_downloader.baseDirectory());
    m_downloader.forEachTaskRecord(kTransferGroup, [&](const TaskRecord &record) {
        // A record claims both the place its task names and the path stored with it, as the two
        // can differ. Paths are cleaned first because the set compares them as plain text.
        claimed.insert(QDir::cleanPath(base.filePath(record.task.directory + QLatin1Char('/') + record.task.filename)));
        if (!record.filePath.isEmpty())
            claimed.insert(QDir::cleanPath(record.filePath));
        lastOrder = std::max(lastOrder, record.enqueueOrder);
    });
    const UnclaimedDownloadFolders folders{m_downloader.baseDirectory(), kTransferGroup, m_downloader.sharedDirectory()};
    for (TaskRecord record :
         unclaimedDownloadFiles(folders, [&claimed](const QString &path) { return claimed.contains(path); })) {
        // A record of that id in another place keeps it: the file stays where it is, unlisted.
        if (m_downloader.taskRecord(record.task.taskId))
            continue;
        // New records are numbered after the existing ones: with orders 3 and 7 on record, the
        // first file gets 8 and the next 9.
        record.enqueueOrder = ++lastOrder;
        // Only records that were stored count. The sum runs over all passes of this engine, and
        // recoveredDownloads adds it to its answer.
        if (m_downloader.updateTaskRecord(record))
            ++m_filesListedAgain;
    }
    if (m_filesListedAgain > 0)
        qWarning().noquote() << "download restore:" << m_filesListedAgain << "files no record claimed are listed again";
}

RestoredDownloads BackgroundTransferEngine::restoredItems()
{
    // Must come before the walk below, which then restores the new records along with the old.
    if (m_downloader.recoveredRecords())
        listUnclaimedFilesAgain();
    RestoredDownloads restored;
    // Download id to its index in restored.items; an index stays right while the list grows, where
    // a pointer to an element might not.
    QHash<QString, qsizetype> parents;
    QList<std::pair<RestoredSubtitleChild, TaskRecord>> children;
    m_downloader.forEachTaskRecord(kTransferGroup, [&](const TaskRecord &record) {
        const QMap<QString, QString> metaData = restoredMetaDataMap(record.task.metaData);
        if (metaData.isEmpty()) {
            // Subtitle records are set aside, since they may be met before the download they
            // belong to. Any other record without usable metadata is passed over.
            if (const auto child = restoredSubtitleChild(record.task.taskId))
                children.append({*child, record});
            return;
        }
        const qint64 total = std::max<qint64>(record.expectedFileSize, 0);
        // The record keeps a fraction, not bytes: 0.25 of 1000 bytes gives 250. With an unknown
        // size both numbers are 0, whatever the fraction.
        const qint64 received = total > 0 ? qint64(std::llround(record.progress * double(total))) : 0;
        const bool complete = record.status == TransferStatus::complete;
        try {
            DownloadItem item = DownloadItem::fromMetaData(
                record.task.taskId, record.task.taskId, metaData, restoredDownloadStatus(record.status), received,
                total, complete ? std::optional(m_downloader.filePath(record)) : std::nullopt);
            // A failure keeps its reason across a restart (the row tells a full disk apart).
            if (record.status == TransferStatus::failed && record.exception && !item.error) {
                item.error = record.exception->description;
                // Only a positive code is taken as a server's answer; otherwise the last status is
                // left as it was.
                if (record.exception->httpResponseCode > 0)
                    item.lastHttpStatus = record.exception->httpResponseCode;
            }
            restored.items.append(std::move(item));
            parents.insert(record.task.taskId, restored.items.size() - 1);
        } catch (const AppException &error) {
            qDebug().noquote() << "download restore: skipping one task record:" << error.text();
        }
    });
    // Second pass, with every restored download now in parents. A subtitle whose download was not
    // restored is dropped.
    for (const auto &[child, record] : children) {
        const auto parent = parents.constFind(child.parentId);
        if (parent == parents.constEnd())
            continue;
        // Only a finished subtitle gives the item a path; an unfinished one is still handed over
        // as a child.
        if (record.status == TransferStatus::complete)
            restored.items[*parent].subtitlePaths.insert(child.language, m_downloader.filePath(record));
        restored.children.append(child);
    }
    return restored;
}

std::optional<qsizetype> BackgroundTransferEngine::recoveredDownloads() const
{
    const auto &recovered = m_downloader.recoveredRecords();
    if (!recovered)
        return std::nullopt;
    // Files listed again plus the recovered records of this group that have metadata: one such
    // file, two downloads and one subtitle record give 3. No value at all means that no records
    // were recovered, which differs from a count of 0.
    return m_filesListedAgain + std::count_if(recovered->cbegin(), recovered->cend(), [](const TaskRecord &record) {
        return record.task.group == kTransferGroup && !restoredMetaDataMap(record.task.metaData).isEmpty();
    });
}

void BackgroundTransferEngine::boot(int maxConcurrent)
{
    // The limit on concurrent transfers is set before killed tasks are scheduled again.
    m_downloader.configureHoldingQueue(maxConcurrent);
    m_downloader.trackTasks();
    m_downloader.resumeFromBackground();
    m_downloader.rescheduleKilledTasks();
    m_downloader.cleanUp();
    // The path backfill: every complete task is announced again with its file's place,
    // once the list has been read (a listener may change it).
    QList<std::pair<QString, QString>> complete;
    m_downloader.forEachTaskRecord(kTransferGroup, [&](const TaskRecord &record) {
        // Records without metadata, such as subtitle files, are not announced; restoredItems puts
        // their paths into the parent item.
        if (record.status == TransferStatus::complete && !record.task.metaData.isEmpty())
            complete.append({record.task.taskId, m_downloader.filePath(record)});
    });
    for (const auto &[taskId, path] : std::as_const(complete))
        emit statusEvent({taskId, EngineTaskStatus::complete, std::nullopt, false, path});
}

void BackgroundTransferEngine::rehydrate()
{
    // The first two calls are those boot makes after setting the limit; nothing is rescheduled,
    // cleaned up or announced again here.
    m_downloader.trackTasks();
    m_downloader.resumeFromBackground();
}

void BackgroundTransferEngine::configureNotices(const QString &completedTitle, const QString &failedTitle)
{
    // The placeholder is passed on literally, as no file name is known at this point.
    m_downloader.configureNotices(completedTitle, failedTitle, QStringLiteral("{filename}"));
}

void BackgroundTransferEngine::mapStatus(const TransferStatusUpdate &update)
{
    EngineStatusEvent event;
    event.id = update.taskId;
    switch (update.status) {
    case TransferStatus::enqueued: event.status = EngineTaskStatus::enqueued; break;
    case TransferStatus::running: event.status = EngineTaskStatus::running; break;
    case TransferStatus::complete: event.status = EngineTaskStatus::complete; break;
    case TransferStatus::notFound: event.status = EngineTaskStatus::notFound; break;
    case TransferStatus::failed: event.status = EngineTaskStatus::failed; break;
    case TransferStatus::canceled: event.status = EngineTaskStatus::canceled; break;
    case TransferStatus::paused: event.status = EngineTaskStatus::paused; break;
    case TransferStatus::waitingToRetry: return; // the item keeps its last status
    }
    if (event.status == EngineTaskStatus::failed && update.exception)
        event.error = update.exception->description;
    if (event.status == EngineTaskStatus::failed && update.exception && update.exception->httpResponseCode > 0) {
        const int code = update.exception->httpResponseCode;
        event.httpStatus = code;
        // Codes 400, 401, 403 and 410 mark the failure as one of authorisation; a 404 or 500
        // carries its code alone, and a failure without a positive code leaves httpStatus unset.
        event.isAuthError = code == 400 || code == 401 || code == 403 || code == 410;
    }
    // The update itself is not asked for a place, so the path is looked up by id at the moment of
    // completion.
    if (event.status == EngineTaskStatus::complete)
        event.filePath = taskFilePath(update.taskId);
    emit statusEvent(event);
}

void BackgroundTransferEngine::mapProgress(const TransferProgressUpdate &update)
{
    // A value outside 0 to 1 is no share of the file and would give a byte count below zero or
    // above the total, so no event is sent.
    if (update.progress < 0 || update.progress > 1)
        return;
    const qint64 total = update.expectedFileSize > 0 ? update.expectedFileSize : 0;
    // Half of 2048 bytes is reported as 1024 of 2048; with an unknown size the event still goes
    // out, as 0 of 0.
    const qint64 received = total > 0 ? qint64(std::llround(update.progress * double(total))) : 0;
    emit progressEvent({update.taskId, received, total});
}

}
