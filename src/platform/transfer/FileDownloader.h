#pragma once

#include "TransferTask.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>

namespace zel {

class ClockTimer;
class TaskRecordDatabase;
class TransferWorker;
struct TransferOutcome;

struct FileDownloaderOptions {
    QString baseDirectory;   // task directories are relative to it; default: the XDG data location
    QString sharedDirectory; // the user's downloads folder; default: QStandardPaths::DownloadLocation
    QString databasePath;    // default: "zel_downloads.db" in the base directory
    std::chrono::milliseconds retryDelay{4'000}; // doubled at every further retry
    // How often a record file another program holds locked is tried again.
    std::chrono::milliseconds lockedRetryInterval{2'000};
};

// The background transfer facility: a holding queue of file fetches that run on a
// worker thread, with a task record per fetch in SQLite so that downloads survive
// restarts, pause/resume by byte range, automatic retries with back-off and status and
// progress updates. Lives on the UI thread; only the worker touches the network.
class FileDownloader final : public QObject {
    Q_OBJECT
public:
    using Options = FileDownloaderOptions;
    // Called for a completed or failed task once notices are configured.
    using NoticeSink = std::function<void(const QString &title, const QString &body)>;

    explicit FileDownloader(Options options = Options(), QObject *parent = nullptr);
    ~FileDownloader() override;

    // Takes the task into the holding queue; a finished record of the same id is
    // replaced. False for a running or waiting task of that id, for an address that is
    // not http(s), an unsafe file name, or a record that cannot be written.
    bool enqueue(const TransferTask &task);
    // Only a running task pauses; its partial file stays for the resume.
    bool pause(const QString &taskId);
    bool resume(const QString &taskId);
    // Any unfinished task, waiting ones included: one canceled update each time.
    bool cancel(const QString &taskId);

    // The task of an unfinished transfer of this run.
    std::optional<TransferTask> activeTask(const QString &taskId) const;
    QList<TaskRecord> allTaskRecords(const QString &group) const;
    // The same one record at a time, never holding the whole list; visit must not change
    // the records.
    void forEachTaskRecord(const QString &group, const std::function<void(const TaskRecord &)> &visit) const;
    std::optional<TaskRecord> taskRecord(const QString &taskId) const;
    bool updateTaskRecord(const TaskRecord &record);
    bool deleteRecord(const QString &taskId);
    // Forgets canceled records; complete, failed and unfinished ones stay.
    void cleanUp();
    // Takes up the tasks that were queued or running when the last process ended. One
    // whose file was already whole is recorded complete, silently: the caller reads
    // complete records after this.
    void rescheduleKilledTasks();
    // Nothing transfers while the app is not running, so there is nothing to deliver.
    void resumeFromBackground() {}
    // Every task is always recorded.
    void trackTasks() {}
    void configureHoldingQueue(int maxConcurrent);
    // Moves a complete task's file into the subdirectory of the shared downloads folder
    // and keeps the new path in its record. Nothing when the file is missing, the
    // folder would leave the shared folder, or the move fails.
    QCoro::Task<std::optional<QString>> moveToSharedStorage(QString taskId, QString subdirectory);
    // Whether a path may be read or removed as a download's file: absolute, inside the
    // downloads' own folder or the shared one, and reached through no link.
    bool isOwnFilePlace(const QString &path) const;
    // Where the task's file is: its recorded (moved) path, else its place in its directory.
    QString filePath(const TransferTask &task) const;
    // The same for a record at hand, without reading it again.
    QString filePath(const TaskRecord &record) const;
    // "{filename}" in the body becomes the task's file name.
    void configureNotices(const QString &completeTitle, const QString &failedTitle, const QString &body);
    void setNoticeSink(NoticeSink sink) { m_noticeSink = std::move(sink); }

    // The task records found again from their copies when the record database could not
    // be read (it was set aside) or had lost them; nothing when it read as it should.
    const std::optional<QList<TaskRecord>> &recoveredRecords() const;

    const QString &baseDirectory() const { return m_options.baseDirectory; }
    const QString &sharedDirectory() const { return m_options.sharedDirectory; }

    // Tries of a locked record file after which the user is told (about ten seconds).
    static constexpr int kLockedAttemptsBeforeNotice = 5;

signals:
    void statusUpdated(const zel::TransferStatusUpdate &update);
    void progressUpdated(const zel::TransferProgressUpdate &update);
    // The record file another program held locked at start could be opened: its records
    // are there now.
    void recordsOpenedLate();
    // It is still locked after kLockedAttemptsBeforeNotice tries; the tries go on.
    void recordsStayLocked();
    // The record file failed in use and was rebuilt from the copies (recoveredRecords()).
    void recordsRepairedInUse();

private:
    struct Active {
        TaskRecord record;
        QString runId; // of the fetch in the worker; empty while none runs
        std::shared_ptr<ClockTimer> retryTimer; // deleted later: it may be reset from its own timeout
    };

    void schedule();
    void startFetch(Active &active);
    void stopFetch(Active &active);
    void setStatus(Active &active, TransferStatus status, std::optional<TransferException> exception = std::nullopt);
    Active *activeForRun(const QString &runId);
    void onResponseStarted(const QString &runId, qint64 totalSize, const QString &validator);
    void onProgressed(const QString &runId, qint64 received, qint64 total);
    void onFinished(const QString &runId, const TransferOutcome &outcome);
    void retryOrFail(Active &active, int httpStatus, const QString &description, bool retryable);
    void notice(const TaskRecord &record, bool completed);
    QString directoryOf(const TransferTask &task) const;
    QString partPathOf(const TransferTask &task) const;
    bool canRunNow(const TaskRecord &record) const;
    bool finishedBeforeTheStop(const TaskRecord &record);
    // A complete record whose file is gone or has another size becomes a failed one.
    void checkFinishedFiles();
    // Start does not wait for another program's lock: the file is tried again on a timer.
    void waitForUnlockedRecords();

    Options m_options;
    std::unique_ptr<TaskRecordDatabase> m_db;
    std::unique_ptr<ClockTimer> m_unlockTimer;
    int m_lockedAttempts = 0;
    QThread m_thread;
    TransferWorker *m_worker = nullptr;
    QHash<QString, std::shared_ptr<Active>> m_active;
    int m_maxConcurrent = 3;
    quint64 m_runCounter = 0;
    struct Notices {
        QString completeTitle;
        QString failedTitle;
        QString body;
    };
    std::optional<Notices> m_notices;
    NoticeSink m_noticeSink;
};

// The process downloader over the XDG locations, owned by the application object so
// that its thread ends before Qt does; created on first use.
FileDownloader &appFileDownloader();

}
