/*
 * Fetches files over HTTP into a partial file and renames each into place once its size checks
 * out. Other threads hand in closures through post(); takeRequests() runs them on the worker's
 * thread. The reply's signals then drive the fetch: onHeaders() picks append, overwrite or an
 * early end, onReadyRead() writes the body, and onFinished() settles the outcome and frees the
 * record. Code that ends a fetch early records the reason first and aborts the reply last, because
 * abort() leads to onFinished().
 */
#include "TransferWorker.h"

#include "base/NetworkGate.h"
#include "base/UrlScrubber.h"
#include "base/WebUrl.h"
#include "ContentRange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zel {

namespace {

// Limits silence, not the whole transfer: a slow download goes on while bytes keep coming.
constexpr int kTransferStallTimeoutMs = 60'000;
constexpr qint64 kProgressStepBytes = 512 * 1024;

// What the answer says identifies its content: a strong ETag, else Last-Modified.
QString answerValidator(const QNetworkReply &reply)
{
    QString validator = QString::fromLatin1(reply.rawHeader("ETag"));
    if (validator.startsWith(QLatin1String("W/")))
        validator.clear(); // weak validators cannot guard a byte range
    if (validator.isEmpty())
        validator = QString::fromLatin1(reply.rawHeader("Last-Modified"));
    return validator;
}

// A fetch of from may follow a redirect to a web address, but never from https down
// to plain http.
bool isAllowedTransferRedirect(const QUrl &from, const QUrl &to)
{
    return isWebUrl(to)
        && !(from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
             && to.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0);
}

bool syncTransferDirectory(const QString &directory)
{
    // A rename changes the directory, not the file, so the file's own fsync does not make the new
    // name last through a power cut.
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

TransferOutcome transferStorageFailure(int error, const QString &what)
{
    TransferOutcome outcome;
    outcome.kind = TransferOutcome::Kind::storageError;
    outcome.description = (error == ENOSPC || error == EDQUOT)
        ? QStringLiteral("insufficient storage")
        : QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)));
    return outcome;
}

}

// State of one fetch, owned by m_running until onFinished() or the destructor deletes it. The
// signal handlers keep its address, so it must outlast their connections.
struct TransferWorker::Running {
    TransferJob job;
    QUrl currentUrl; // where the fetch is now, after any redirects
    QNetworkReply *reply = nullptr;
    QFile file;
    qint64 resumeFrom = 0;
    qint64 total = -1;
    // Counts the resumed bytes too, so it compares directly with total.
    qint64 received = 0;
    qint64 lastProgress = 0;
    bool accepted = false;
    bool aborted = false;
    bool redirectRefused = false;
    std::optional<TransferOutcome> earlyOutcome; // decided before the reply ended
};

TransferWorker::TransferWorker(QObject *parent) : QObject(parent) {}

TransferWorker::~TransferWorker()
{
    for (Running *run : std::as_const(m_running)) {
        if (run->reply) {
            // Disconnect before aborting: abort() emits finished, and onFinished() would delete
            // the record and remove it from the hash being walked.
            run->reply->disconnect(this);
            run->reply->abort();
        }
        delete run;
    }
}

void TransferWorker::post(Request request)
{
    bool wake = false;
    {
        const QMutexLocker lock(&m_inboxLock);
        wake = m_inbox.isEmpty(); // else a wake-up is on its way already
        m_inbox.append(std::move(request));
    }
    if (wake)
        QMetaObject::invokeMethod(this, &TransferWorker::takeRequests, Qt::QueuedConnection);
}

void TransferWorker::takeRequests()
{
    QList<Request> requests;
    {
        const QMutexLocker lock(&m_inboxLock);
        // Swapping empties the inbox under the lock and lets the requests run outside it. A
        // request may therefore call post() itself, which finds an empty inbox and queues the next
        // wake-up.
        requests.swap(m_inbox);
    }
    for (const Request &request : std::as_const(requests))
        request(*this);
}

void TransferWorker::start(const TransferJob &job)
{
    if (!m_network) {
        // Created on the worker's own thread, so its sockets live there.
        m_network = new GatedNetworkAccessManager(this);
        m_network->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    if (m_running.contains(job.runId))
        return;
    if (!isWebUrl(job.url)) {
        emit finished(job.runId, {TransferOutcome::Kind::httpError, 0, QStringLiteral("only web addresses are downloaded"), {}, 0});
        return;
    }
    auto *run = new Running;
    run->job = job;
    run->currentUrl = job.url;
    m_running.insert(job.runId, run);

    QDir().mkpath(QFileInfo(job.partPath).absolutePath());
    run->file.setFileName(job.partPath);
    const qint64 existing = QFileInfo(job.partPath).isFile() ? QFileInfo(job.partPath).size() : 0;
    // Without a validator a partial file cannot be proven to belong to the same content.
    run->resumeFrom = job.validator.isEmpty() ? 0 : existing;

    QNetworkRequest request(job.url);
    request.setTransferTimeout(kTransferStallTimeoutMs);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A compressed body would make Content-Length and range offsets count encoded bytes, while
    // completeFile() compares the size on disk.
    request.setRawHeader("Accept-Encoding", "identity");
    // With 1000 bytes on disk this asks for "bytes=1000-", the rest from the 1001st byte. If-Range
    // makes a server that honours it send the whole file with 200 when the content has changed. If
    // the partial file is already whole, 416 is the usual answer.
    if (run->resumeFrom > 0) {
        request.setRawHeader("Range", QByteArrayLiteral("bytes=") + QByteArray::number(run->resumeFrom) + '-');
        request.setRawHeader("If-Range", job.validator.toLatin1());
    }
    QNetworkReply *reply = m_network->get(request);
    run->reply = reply;
    // No cap on the reply's buffer: with one, what the server sent before it closed the
    // connection is dropped, and a file received whole is resumed as if it were not.
    connect(reply, &QNetworkReply::redirected, this, [run, reply](const QUrl &target) {
        // Compared with the latest hop, not the first address: http to https to http is refused at
        // the second step.
        if (isAllowedTransferRedirect(run->currentUrl, target)) {
            run->currentUrl = target;
            emit reply->redirectAllowed();
        } else {
            run->redirectRefused = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, run] { onHeaders(*run); });
    connect(reply, &QNetworkReply::readyRead, this, [this, run] { onReadyRead(*run); });
    connect(reply, &QNetworkReply::finished, this, [this, run] { onFinished(*run); });
}

void TransferWorker::abort(const QString &runId)
{
    Running *run = m_running.value(runId);
    if (!run || !run->reply)
        return;
    // Set before abort(), which can run onFinished() and delete run before it returns.
    run->aborted = true;
    run->reply->abort();
}

void TransferWorker::onHeaders(Running &run)
{
    QNetworkReply *reply = run.reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // metaDataChanged can fire more than once, so a settled fetch is left alone. Status 0 means no
    // HTTP answer yet, and a 3xx belongs to a redirect, not to the file.
    if (run.accepted || run.earlyOutcome || status == 0 || (status >= 300 && status < 400))
        return;
    if (status == 416) {
        const auto range = parseContentRange(reply->rawHeader("Content-Range"));
        const qint64 whole = range && range->total >= 0 ? range->total : run.job.expectedSize;
        const qint64 existing = QFileInfo(run.job.partPath).size();
        // A 1000-byte partial file of a 1000-byte whole needs no more data. It was not opened, so
        // completeFile() goes straight to its size check and rename.
        if (run.resumeFrom > 0 && whole > 0 && existing == whole) {
            run.total = whole;
            run.earlyOutcome = completeFile(run);
        } else if (run.resumeFrom == 0) {
            run.earlyOutcome = TransferOutcome{TransferOutcome::Kind::httpError, 416, QStringLiteral("HTTP status 416"), {}, 0};
        } else {
            run.earlyOutcome = TransferOutcome{TransferOutcome::Kind::partialRejected, 416,
                                               QStringLiteral("the partial file does not match"), {}, 0};
        }
        reply->abort();
        return;
    }
    if (status >= 400)
        return; // reported when the reply ends
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    const bool hasLength = reply->header(QNetworkRequest::ContentLengthHeader).isValid();
    // Unbuffered, so a full disk fails the write() that hits it instead of a later flush.
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (status == 206) {
        const auto range = parseContentRange(reply->rawHeader("Content-Range"));
        if (!range || range->first != run.resumeFrom) {
            // A range we did not ask for: nothing here can be trusted.
            run.earlyOutcome = TransferOutcome{TransferOutcome::Kind::partialRejected, 206,
                                               QStringLiteral("the server answered another range"), {}, 0};
            reply->abort();
            return;
        }
        // A server that honours Range but not If-Range sends the rest of whatever it
        // serves now: only the same validator and the same whole size prove the partial
        // file is the start of it.
        if (run.resumeFrom > 0
            && (answerValidator(*reply) != run.job.validator
                || (run.job.expectedSize >= 0 && range->total != run.job.expectedSize))) {
            run.earlyOutcome = TransferOutcome{TransferOutcome::Kind::partialRejected, 206,
                                               QStringLiteral("the server answered another version"), {}, 0};
            reply->abort();
            return;
        }
        // Content-Length of a 206 covers just the rest: resuming at 600 of 1000 it says 400, while
        // the range's total says 1000.
        run.total = range->total;
        run.received = run.resumeFrom;
        mode |= QIODevice::Append;
    } else {
        run.total = hasLength ? length : -1;
        run.received = 0;
        mode |= QIODevice::Truncate;
        if (QFileInfo(run.job.partPath).size() == 0)
            mode &= ~QIODevice::Truncate; // nothing to cut; also keeps device files usable
    }
    if (!run.file.open(mode)) {
        run.earlyOutcome = transferStorageFailure(errno, QStringLiteral("cannot open the file"));
        reply->abort();
        return;
    }
    run.accepted = true;
    emit responseStarted(run.job.runId, run.total, answerValidator(*reply));
}

void TransferWorker::onReadyRead(Running &run)
{
    if (!run.accepted || run.earlyOutcome) {
        run.reply->skip(run.reply->bytesAvailable());
        return;
    }
    while (run.reply->bytesAvailable() > 0) {
        const QByteArray chunk = run.reply->read(kReadBufferBytes);
        // A short write may leave errno unset; clearing it keeps an old error out of the report,
        // and EIO stands in.
        errno = 0;
        if (run.file.write(chunk) != chunk.size()) {
            run.earlyOutcome = transferStorageFailure(errno ? errno : EIO, QStringLiteral("could not write the file"));
            run.reply->abort();
            return;
        }
        run.received += chunk.size();
    }
    // Checked after the buffer is drained, so one signal can cover several steps. lastProgress
    // starts at 0, so a fetch resumed at 10 MiB reports on its first bytes, then after 512 KiB or
    // more.
    if (run.received - run.lastProgress >= kProgressStepBytes) {
        run.lastProgress = run.received;
        emit progressed(run.job.runId, run.received, run.total);
    }
}

// Called when the reply ended cleanly, or for a 416 whose partial file is already whole. Data is
// synced before the rename, so the final name does not appear ahead of its content.
TransferOutcome TransferWorker::completeFile(Running &run)
{
    if (run.file.isOpen()) {
        run.file.flush();
        errno = 0;
        // fsync gives EINVAL for files that cannot be synced, such as some devices; that is no
        // storage error.
        if (::fsync(run.file.handle()) != 0 && errno != EINVAL) {
            const int error = errno;
            run.file.close();
            return transferStorageFailure(error, QStringLiteral("could not sync the file"));
        }
        run.file.close();
    }
    const QFileInfo part(run.job.partPath);
    if (!part.isFile())
        return transferStorageFailure(ENOENT, QStringLiteral("the partial file is gone"));
    const qint64 size = part.size();
    // With an unknown total there is nothing to compare. A short file, say 700 of 1000 bytes,
    // stays at partPath for a later resume.
    if (run.total >= 0 && size != run.total) {
        return {TransferOutcome::Kind::transportError, 0,
                QStringLiteral("connection closed after %1 of %2 bytes").arg(size).arg(run.total), {}, 0};
    }
    // Replaces an existing final file in one step, but works only within one filesystem; across
    // two it fails and is reported as a storage error.
    if (std::rename(QFile::encodeName(run.job.partPath).constData(), QFile::encodeName(run.job.finalPath).constData()) != 0)
        return transferStorageFailure(errno, QStringLiteral("could not rename the file"));
    syncTransferDirectory(QFileInfo(run.job.finalPath).absolutePath());
    return {TransferOutcome::Kind::complete, 0, {}, run.job.finalPath, size};
}

void TransferWorker::onFinished(Running &run)
{
    QNetworkReply *reply = run.reply;
    const QString runId = run.job.runId;
    // Bytes may still be buffered when the reply ends; completeFile() needs them on disk.
    onReadyRead(run);
    TransferOutcome outcome;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The order of the branches matters. The first three causes cancel the reply, so its own error
    // would read as a timeout. The HTTP status comes before error() because Qt also reports a 404
    // as a reply error.
    if (run.earlyOutcome) {
        outcome = *run.earlyOutcome;
    } else if (run.aborted) {
        outcome.kind = TransferOutcome::Kind::aborted;
    } else if (run.redirectRefused) {
        outcome = {TransferOutcome::Kind::httpError, 0, QStringLiteral("redirect refused: not a web address, or from https to http"), {}, 0};
    } else if (status >= 400) {
        outcome = {TransferOutcome::Kind::httpError, status, QStringLiteral("HTTP status %1").arg(status), {}, 0};
    } else if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
        outcome = {TransferOutcome::Kind::transportError, 0, QStringLiteral("the transfer timed out"), {}, 0};
    } else if (reply->error() != QNetworkReply::NoError) {
        outcome = {TransferOutcome::Kind::transportError, 0,
                   QStringLiteral("connection error: %1").arg(scrubUrls(reply->errorString())), {}, 0};
    } else if (!run.accepted) {
        outcome = {TransferOutcome::Kind::transportError, 0, QStringLiteral("connection ended without an answer"), {}, 0};
    } else {
        outcome = completeFile(run);
    }
    if (run.file.isOpen())
        run.file.close();
    // This runs inside the reply's own signal, so the reply must not be deleted at once.
    reply->deleteLater();
    m_running.remove(runId);
    delete &run;
    emit finished(runId, outcome);
}

}
