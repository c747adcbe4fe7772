#include "FileDownloader.h"

#include "base/Clock.h"
#include "base/NetworkTypeSignal.h"
#include "base/ProcessServices.h"
#include "base/WebUrl.h"
#include "FinishedFileMark.h"
#include "TaskRecordDatabase.h"
#include "TransferWorker.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoroFuture>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace zel {

namespace {

constexpr int kProgressRecordSteps = 20; // the record keeps progress in 5 % steps

bool isRetryableTransferStatus(int status)
{
    return status == 408 || status == 429 || (status >= 500 && status <= 599);
}

// An id, a plain file name, a folder that stays inside the downloads' own.
bool isSoundTransferPlace(const TransferTask &task)
{
    return !task.taskId.isEmpty() && isPlainTransferFileName(task.filename) && !task.directory.contains(QLatin1String(".."))
        && !QDir::isAbsolutePath(task.directory);
}

// What enqueue() takes: a sound place and a web address.
bool isSoundTransferTask(const TransferTask &task)
{
    return isSoundTransferPlace(task) && isWebUrl(QUrl(task.url));
}

// A record read back may also be a file listed again without its address: it then holds
// the file's own, and being final it is never fetched.
bool isSoundRecordedTask(const TaskRecord &record)
{
    return isSoundTransferPlace(record.task)
        && (isWebUrl(QUrl(record.task.url))
            || (QUrl(record.task.url).isLocalFile() && isFinalTransferStatus(record.status)));
}

// Stored paths are absolute and clean: a relative one would be checked against one
// folder and used against the working directory.
bool liesInsideFolder(const QString &path, const QString &folder)
{
    return QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path
        && path.startsWith(QDir::cleanPath(folder) + QLatin1Char('/'));
}

// No part of the path below the folder is a link (one may lead out of the folders).
bool reachedWithoutLinks(const QString &path, const QString &folder)
{
    QString place = QDir::cleanPath(folder);
    for (const QString &part : path.mid(place.size() + 1).split(QLatin1Char('/'))) {
        place += QLatin1Char('/') + part;
        // Checked for every record as the list is read: lstat alone, without QFileInfo.
        struct stat status {};
        if (::lstat(QFile::encodeName(place).constData(), &status) == 0 && S_ISLNK(status.st_mode))
            return false;
    }
    return true;
}

// Moves a file, copying across file systems; the copy is complete before the source goes.
// Either way the file arrives in the shared folder marked as the app's own.
bool moveTransferFile(const QString &from, const QString &to)
{
    markFinishedDownload(from);
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    const QString staging = to + QStringLiteral(".part");
    QFile::remove(staging);
    if (!QFile::copy(from, staging))
        return false;
    markFinishedDownload(staging);
    if (std::rename(QFile::encodeName(staging).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(staging);
        return false;
    }
    QFile::remove(from);
    return true;
}

}

FileDownloader::FileDownloader(Options options, QObject *parent) : QObject(parent), m_options(std::move(options))
{
    qRegisterMetaType<TransferJob>();
    qRegisterMetaType<TransferOutcome>();
    if (m_options.baseDirectory.isEmpty())
        m_options.baseDirectory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (m_options.sharedDirectory.isEmpty())
        m_options.sharedDirectory = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Clean and absolute, as every path kept under them must be.
    m_options.baseDirectory = QDir::cleanPath(QDir(m_options.baseDirectory).absolutePath());
    m_options.sharedDirectory = QDir::cleanPath(QDir(m_options.sharedDirectory).absolutePath());
    if (m_options.databasePath.isEmpty())
        m_options.databasePath = QDir(m_options.baseDirectory).filePath(QStringLiteral("zel_downloads.db"));
    QDir().mkpath(QFileInfo(m_options.databasePath).absolutePath());
    // A record read back is held to what enqueue() takes, and its file must lie in one of
    // the downloads' folders, reached through no link: one planted or damaged otherwise is
    // never listed, so never deleted through.
    m_db = std::make_unique<TaskRecordDatabase>(m_options.databasePath, [this](const TaskRecord &record) {
        return isSoundRecordedTask(record) && liesInsideFolder(directoryOf(record.task), m_options.baseDirectory)
            && (record.filePath.isEmpty() || isOwnFilePlace(record.filePath));
    });
    // Told from the event loop: the repair happens inside whatever read or wrote the list.
    m_db->onRepairedInUse(
        [this] { QMetaObject::invokeMethod(this, &FileDownloader::recordsRepairedInUse, Qt::QueuedConnection); });
    checkFinishedFiles();
    if (m_db->isLocked())
        waitForUnlockedRecords();

    m_worker = new TransferWorker;
    m_worker->moveToThread(&m_thread);
    // The worker ends its fetches on its own thread, where its sockets live, as that
    // thread finishes.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &TransferWorker::responseStarted, this, &FileDownloader::onResponseStarted);
    connect(m_worker, &TransferWorker::progressed, this, &FileDownloader::onProgressed);
    connect(m_worker, &TransferWorker::finished, this, &FileDownloader::onFinished);
    m_thread.setObjectName(QStringLiteral("zel-transfers"));
    m_thread.start();
    connect(&networkTypeSignal(), &ChangeNotifier::changed, this, &FileDownloader::schedule);
}

FileDownloader::~FileDownloader()
{
    m_thread.quit();
    m_thread.wait();
}

QString FileDownloader::directoryOf(const TransferTask &task) const
{
    return QDir(m_options.baseDirectory).filePath(task.directory);
}

QString FileDownloader::partPathOf(const TransferTask &task) const
{
    return QDir(directoryOf(task)).filePath(task.filename + QStringLiteral(".part"));
}

bool FileDownloader::isOwnFilePlace(const QString &path) const
{
    for (const QString &folder : {m_options.baseDirectory, m_options.sharedDirectory}) {
        if (liesInsideFolder(path, folder))
            return reachedWithoutLinks(path, folder);
    }
    return false;
}

QString FileDownloader::filePath(const TransferTask &task) const
{
    if (const auto record = taskRecord(task.taskId))
        return filePath(*record);
    return QDir(directoryOf(task)).filePath(task.filename);
}

QString FileDownloader::filePath(const TaskRecord &record) const
{
    const QString inPlace = QDir(directoryOf(record.task)).filePath(record.task.filename);
    if (record.filePath.isEmpty())
        return inPlace;
    // A move records its target before the rename; a program ended in between left the
    // file where it was.
    if (!QFileInfo(record.filePath).isFile() && QFileInfo(inPlace).isFile())
        return inPlace;
    return record.filePath;
}

bool FileDownloader::enqueue(const TransferTask &task)
{
    if (m_active.contains(task.taskId) || !isSoundTransferTask(task))
        return false;
    auto active = std::make_shared<Active>();
    active->record.task = task;
    active->record.status = TransferStatus::enqueued;
    active->record.retriesLeft = task.retries;
    active->record.enqueueOrder = m_db->nextEnqueueOrder();
    // A task handed over again (a fresh address for the same file) resumes from its
    // partial file; If-Range with the kept validator makes the server send it whole if
    // the content changed.
    const QString part = partPathOf(task);
    if (const auto previous = m_db->record(task.taskId);
        previous && previous->task.directory == task.directory && previous->task.filename == task.filename
        && QFileInfo(part).isFile()) {
        active->record.validator = previous->validator;
        active->record.expectedFileSize = previous->expectedFileSize;
    }
    if (!m_db->store(active->record))
        return false;
    m_active.insert(task.taskId, active);
    emit statusUpdated({task.taskId, TransferStatus::enqueued, std::nullopt});
    schedule();
    return true;
}

bool FileDownloader::canRunNow(const TaskRecord &record) const
{
    return !record.task.requiresWiFi || !networkTypeSignal().onCellular().value_or(false);
}

void FileDownloader::schedule()
{
    int running = 0;
    for (const auto &active : std::as_const(m_active))
        running += active->record.status == TransferStatus::running ? 1 : 0;
    while (running < m_maxConcurrent) {
        Active *next = nullptr;
        for (const auto &active : std::as_const(m_active)) {
            const TaskRecord &r = active->record;
            if (r.status != TransferStatus::enqueued || !canRunNow(r))
                continue;
            if (!next || r.task.priority < next->record.task.priority
                || (r.task.priority == next->record.task.priority && r.enqueueOrder < next->record.enqueueOrder)) {
                next = active.get();
            }
        }
        if (!next)
            return;
        startFetch(*next);
        ++running;
    }
}

void FileDownloader::startFetch(Active &active)
{
    active.runId = QStringLiteral("%1#%2").arg(active.record.task.taskId).arg(++m_runCounter);
    setStatus(active, TransferStatus::running);
    const QString directory = directoryOf(active.record.task);
    const QString finalPath = QDir(directory).filePath(active.record.task.filename);
    const TransferJob job{active.runId, QUrl(active.record.task.url), partPathOf(active.record.task), finalPath,
                          active.record.validator, active.record.expectedFileSize};
    m_worker->post([job](TransferWorker &worker) { worker.start(job); });
}

void FileDownloader::stopFetch(Active &active)
{
    if (active.runId.isEmpty())
        return;
    m_worker->post([runId = active.runId](TransferWorker &worker) { worker.abort(runId); });
    active.runId.clear();
}

void FileDownloader::setStatus(Active &active, TransferStatus status, std::optional<TransferException> exception)
{
    active.record.status = status;
    active.record.exception = std::move(exception);
    m_db->store(active.record);
    emit statusUpdated({active.record.task.taskId, status, active.record.exception});
}

FileDownloader::Active *FileDownloader::activeForRun(const QString &runId)
{
    const QString taskId = runId.section(QLatin1Char('#'), 0, -2);
    const auto found = m_active.find(taskId);
    if (found == m_active.end() || (*found)->runId != runId)
        return nullptr; // a fetch that was paused, canceled or replaced
    return found->get();
}

void FileDownloader::onResponseStarted(const QString &runId, qint64 totalSize, const QString &validator)
{
    Active *active = activeForRun(runId);
    if (!active)
        return;
    active->record.expectedFileSize = totalSize;
    active->record.validator = validator;
    m_db->store(active->record);
    // The size is known from the answer's start: said at once, not with the first step of
    // progress (a link that drops before that would leave the download without one).
    if (totalSize > 0)
        emit progressUpdated({active->record.task.taskId, active->record.progress, totalSize});
}

void FileDownloader::onProgressed(const QString &runId, qint64 received, qint64 total)
{
    Active *active = activeForRun(runId);
    if (!active)
        return;
    const double progress = total > 0 ? double(received) / double(total) : 0.0;
    const bool step = int(progress * kProgressRecordSteps) != int(active->record.progress * kProgressRecordSteps);
    active->record.progress = progress;
    active->record.expectedFileSize = total;
    if (step)
        m_db->store(active->record);
    emit progressUpdated({active->record.task.taskId, progress, total});
}

void FileDownloader::onFinished(const QString &runId, const TransferOutcome &outcome)
{
    Active *active = activeForRun(runId);
    if (!active)
        return;
    active->runId.clear();
    using Kind = TransferOutcome::Kind;
    const QString taskId = active->record.task.taskId;
    switch (outcome.kind) {
    case Kind::complete: {
        active->record.progress = 1.0;
        active->record.expectedFileSize = outcome.size;
        active->record.filePath = outcome.filePath;
        const auto keep = m_active.take(taskId); // finished: no longer active
        emit progressUpdated({taskId, 1.0, outcome.size});
        setStatus(*keep, TransferStatus::complete);
        notice(keep->record, true);
        break;
    }
    case Kind::partialRejected:
        // The partial file is not part of what the server serves now: fetch it whole.
        QFile::remove(partPathOf(active->record.task));
        active->record.validator.clear();
        active->record.progress = 0;
        startFetch(*active);
        return;
    case Kind::aborted:
        break;
    case Kind::httpError:
        retryOrFail(*active, outcome.httpStatus, outcome.description, isRetryableTransferStatus(outcome.httpStatus));
        break;
    case Kind::transportError:
        retryOrFail(*active, 0, outcome.description, true);
        break;
    case Kind::storageError:
        // What was written so far only keeps the disk full; the worker has let go of it.
        QFile::remove(partPathOf(active->record.task));
        active->record.validator.clear();
        retryOrFail(*active, 0, outcome.description, false);
        break;
    }
    schedule();
}

void FileDownloader::retryOrFail(Active &active, int httpStatus, const QString &description, bool retryable)
{
    if (retryable && active.record.retriesLeft > 0) {
        const int attempt = active.record.task.retries - active.record.retriesLeft;
        --active.record.retriesLeft;
        setStatus(active, TransferStatus::waitingToRetry, TransferException{httpStatus, description});
        active.retryTimer.reset(appClock().createTimer().release(), [](ClockTimer *timer) {
            timer->stop();
            timer->deleteLater();
        });
        const QString taskId = active.record.task.taskId;
        connect(active.retryTimer.get(), &ClockTimer::timeout, this, [this, taskId] {
            const auto found = m_active.find(taskId);
            if (found == m_active.end() || (*found)->record.status != TransferStatus::waitingToRetry)
                return;
            (*found)->retryTimer.reset();
            setStatus(**found, TransferStatus::enqueued);
            schedule();
        });
        active.retryTimer->start(m_options.retryDelay * (1 << attempt));
        return;
    }
    const auto keep = m_active.take(active.record.task.taskId);
    setStatus(*keep, TransferStatus::failed, TransferException{httpStatus, description});
    notice(keep->record, false);
}

bool FileDownloader::pause(const QString &taskId)
{
    const auto found = m_active.find(taskId);
    if (found == m_active.end() || (*found)->record.status != TransferStatus::running || !(*found)->record.task.allowPause)
        return false;
    stopFetch(**found);
    setStatus(**found, TransferStatus::paused);
    schedule();
    return true;
}

bool FileDownloader::resume(const QString &taskId)
{
    const auto found = m_active.find(taskId);
    if (found == m_active.end() || (*found)->record.status != TransferStatus::paused)
        return false;
    setStatus(**found, TransferStatus::enqueued);
    schedule();
    return true;
}

bool FileDownloader::cancel(const QString &taskId)
{
    const auto found = m_active.find(taskId);
    if (found == m_active.end())
        return false;
    const auto active = *found;
    m_active.erase(found);
    stopFetch(*active);
    active->retryTimer.reset();
    const QString part = partPathOf(active->record.task);
    // The worker lets go of the file before it handles anything queued after the abort.
    m_worker->post([part](TransferWorker &) { QFile::remove(part); });
    active->record.validator.clear();
    setStatus(*active, TransferStatus::canceled);
    schedule();
    return true;
}

std::optional<TransferTask> FileDownloader::activeTask(const QString &taskId) const
{
    const auto found = m_active.find(taskId);
    if (found == m_active.end())
        return std::nullopt;
    return (*found)->record.task;
}

QList<TaskRecord> FileDownloader::allTaskRecords(const QString &group) const
{
    return m_db->records(group);
}

void FileDownloader::forEachTaskRecord(const QString &group, const std::function<void(const TaskRecord &)> &visit) const
{
    m_db->forEach(group, visit);
}

std::optional<TaskRecord> FileDownloader::taskRecord(const QString &taskId) const
{
    return m_db->record(taskId);
}

bool FileDownloader::updateTaskRecord(const TaskRecord &record)
{
    // An unfinished task carries the new task fields into its later status writes.
    if (const auto found = m_active.find(record.task.taskId); found != m_active.end())
        (*found)->record.task = record.task;
    return m_db->store(record);
}

bool FileDownloader::deleteRecord(const QString &taskId)
{
    return m_db->remove(taskId);
}

void FileDownloader::cleanUp()
{
    QStringList canceled;
    m_db->forEach({}, [&](const TaskRecord &record) {
        if (record.status == TransferStatus::canceled && !m_active.contains(record.task.taskId))
            canceled.append(record.task.taskId);
    });
    for (const QString &taskId : std::as_const(canceled))
        m_db->remove(taskId);
}

void FileDownloader::rescheduleKilledTasks()
{
    QList<TaskRecord> killed;
    m_db->forEach({}, [&](const TaskRecord &record) {
        if (!m_active.contains(record.task.taskId) && !isFinalTransferStatus(record.status))
            killed.append(record);
    });
    for (const TaskRecord &record : std::as_const(killed)) {
        if (finishedBeforeTheStop(record))
            continue;
        auto active = std::make_shared<Active>();
        active->record = record;
        m_active.insert(record.task.taskId, active);
        if (record.status != TransferStatus::paused)
            setStatus(*active, TransferStatus::enqueued);
    }
    schedule();
}

void FileDownloader::waitForUnlockedRecords()
{
    m_unlockTimer = appClock().createTimer();
    connect(m_unlockTimer.get(), &ClockTimer::timeout, this, [this] {
        if (m_db->openIfUnlocked()) {
            m_unlockTimer->stop();
            checkFinishedFiles();
            emit recordsOpenedLate();
            return;
        }
        if (++m_lockedAttempts == kLockedAttemptsBeforeNotice)
            emit recordsStayLocked();
    });
    m_unlockTimer->start(m_options.lockedRetryInterval, true);
}

void FileDownloader::checkFinishedFiles()
{
    QList<TaskRecord> broken;
    m_db->forEach({}, [&](const TaskRecord &record) {
        if (record.status != TransferStatus::complete)
            return;
        const QFileInfo file(filePath(record));
        if (!file.isFile() || (record.expectedFileSize >= 0 && file.size() != record.expectedFileSize))
            broken.append(record);
    });
    for (TaskRecord record : std::as_const(broken)) {
        const QFileInfo file(filePath(record));
        // Downloading it again is the user's choice: the row says it failed.
        qWarning().noquote() << "transfer records: the finished file" << file.filePath()
                             << (file.isFile() ? "has another size than it was downloaded with" : "is gone");
        record.status = TransferStatus::failed;
        record.exception = TransferException{0, file.isFile() ? QStringLiteral("file size differs")
                                                              : QStringLiteral("file missing")};
        m_db->store(record);
    }
}

const std::optional<QList<TaskRecord>> &FileDownloader::recoveredRecords() const
{
    return m_db->recovered();
}

bool FileDownloader::finishedBeforeTheStop(const TaskRecord &record)
{
    // The worker renames the finished file before the news reaches this thread; a program
    // ended in between left a whole file under a record that still says it runs.
    const QString directory = directoryOf(record.task);
    const QFileInfo file(QDir(directory).filePath(record.task.filename));
    if (!file.isFile() || QFileInfo::exists(file.filePath() + QStringLiteral(".part"))
        || (record.expectedFileSize > 0 && file.size() != record.expectedFileSize)) {
        return false;
    }
    TaskRecord finished = record;
    finished.status = TransferStatus::complete;
    finished.exception.reset();
    finished.progress = 1.0;
    finished.expectedFileSize = file.size();
    finished.filePath = file.filePath();
    m_db->store(finished);
    return true;
}

void FileDownloader::configureHoldingQueue(int maxConcurrent)
{
    m_maxConcurrent = std::max(1, maxConcurrent);
    schedule();
}

QCoro::Task<std::optional<QString>> FileDownloader::moveToSharedStorage(QString taskId, QString subdirectory)
{
    auto record = m_db->record(taskId);
    if (!record || record->status != TransferStatus::complete)
        co_return std::nullopt;
    const QString source = filePath(*record);
    const QString root = QDir::cleanPath(m_options.sharedDirectory);
    const QString folder = QDir::cleanPath(root + QLatin1Char('/') + subdirectory);
    const QString target = QDir(folder).filePath(record->task.filename);
    if (!folder.startsWith(root + QLatin1Char('/')) || !QFileInfo(source).isFile())
        co_return std::nullopt;
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        co_return target;
    // The target is recorded before the file moves, so that a program ended at any point
    // of the move finds the file at the next start (filePath looks in both places).
    const QString previous = record->filePath;
    record->filePath = target;
    if (!m_db->store(*record))
        co_return std::nullopt;
    QFuture<bool> moving = QtConcurrent::run([source, folder, target] {
        return QDir().mkpath(folder) && moveTransferFile(source, target);
    });
    const QPointer<FileDownloader> self(this);
    const bool moved = co_await std::move(moving);
    if (!self)
        co_return std::nullopt; // the downloader went away while the file moved
    if (!moved) {
        // Re-read: the record may have changed while the file was moving.
        if (record = m_db->record(taskId); record && record->filePath == target) {
            record->filePath = previous;
            m_db->store(*record);
        }
        co_return std::nullopt;
    }
    co_return target;
}

void FileDownloader::configureNotices(const QString &completeTitle, const QString &failedTitle, const QString &body)
{
    m_notices = Notices{completeTitle, failedTitle, body};
}

void FileDownloader::notice(const TaskRecord &record, bool completed)
{
    if (!m_notices || !m_noticeSink || record.task.metaData.isEmpty())
        return; // subtitle files and the like have no metadata and no notice
    QString body = m_notices->body;
    body.replace(QLatin1String("{filename}"), record.task.filename);
    m_noticeSink(completed ? m_notices->completeTitle : m_notices->failedTitle, body);
}

FileDownloader &appFileDownloader()
{
    return ProcessServices::get([] { return std::make_unique<FileDownloader>(); });
}

}
