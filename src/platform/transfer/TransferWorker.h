#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

namespace zel {

// One file fetch as the worker sees it.
struct TransferJob {
    QString runId; // names this one fetch; a task fetched again gets a new one
    QUrl url;
    QString partPath;  // the file grows here
    QString finalPath; // and is renamed here once whole
    QString validator; // the partial file's ETag or Last-Modified; empty: start over
    qint64 expectedSize = -1;
};

// How a fetch ended.
struct TransferOutcome {
    enum class Kind { complete, httpError, transportError, storageError, aborted, partialRejected };
    Kind kind = Kind::complete;
    int httpStatus = 0;
    QString description; // never holds a URL's query
    QString filePath;    // complete: the final file
    qint64 size = 0;
};

// Runs fetches on its own thread with its own network manager. Bodies stream through a
// bounded read buffer into "<name>.part": a partial file resumes with Range and
// If-Range (206 appends, 200 starts over, 416 completes only a whole partial file);
// a whole file is length-checked, synced to disk and atomically renamed into place.
// Redirects lead only to web addresses and never from https down to http.
class TransferWorker final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    // Something the owner asks of the worker, run on the worker's thread.
    using Request = std::function<void(TransferWorker &)>;

    explicit TransferWorker(QObject *parent = nullptr);
    ~TransferWorker() override;

    // Callable from any thread: the request waits in the worker's inbox, in order,
    // and all it carries is handed over under the inbox's lock.
    void post(Request request);

public slots:
    void start(const zel::TransferJob &job);
    // Stops the fetch and keeps its partial file; finished() reports aborted.
    void abort(const QString &runId);

signals:
    // The server accepted the fetch: the whole size (-1 unknown) and the validator.
    void responseStarted(const QString &runId, qint64 totalSize, const QString &validator);
    void progressed(const QString &runId, qint64 received, qint64 total);
    void finished(const QString &runId, const zel::TransferOutcome &outcome);

private:
    struct Running;

    void onHeaders(Running &run);
    void onReadyRead(Running &run);
    void onFinished(Running &run);
    TransferOutcome completeFile(Running &run);
    void takeRequests();

    QNetworkAccessManager *m_network = nullptr;
    QHash<QString, Running *> m_running;
    QMutex m_inboxLock;
    QList<Request> m_inbox; // guarded by m_inboxLock
};

}

Q_DECLARE_METATYPE(zel::TransferJob)
Q_DECLARE_METATYPE(zel::TransferOutcome)
