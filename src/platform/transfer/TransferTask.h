#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace zel {

// The states of a transfer task, as the downloader records and reports them.
enum class TransferStatus { enqueued, running, complete, notFound, failed, canceled, waitingToRetry, paused };

QString transferStatusName(TransferStatus status);
std::optional<TransferStatus> transferStatusFromName(const QString &name);
// Complete, failed, canceled and not found: the task will not run again by itself.
bool isFinalTransferStatus(TransferStatus status);

// A file name that stays inside its directory: no separators, no "." or "..", no
// leading dot, no control characters.
bool isPlainTransferFileName(const QString &name);

// One file to fetch.
struct TransferTask {
    QString taskId;
    QString url;
    QString filename;  // inside directory; a plain name without separators
    QString directory; // relative to the downloader's base directory
    QString group;
    QString metaData;
    bool requiresWiFi = false;
    int priority = 5;  // lower runs first
    int retries = 3;   // automatic retries of transport errors, 408, 429 and 5xx
    bool allowPause = true;

    QJsonObject toJson() const;
    // Nothing for a record that lacks an id, a URL or a file name.
    static std::optional<TransferTask> fromJson(const QJsonObject &json);

    bool operator==(const TransferTask &) const = default;
};

// Why a transfer failed. httpResponseCode is 0 when the server never answered with an
// error status (transport and storage failures).
struct TransferException {
    int httpResponseCode = 0;
    QString description; // holds "connection", "timed out" or "insufficient storage" where they apply

    bool operator==(const TransferException &) const = default;
};

// What the downloader keeps of a task across restarts.
struct TaskRecord {
    TransferTask task;
    TransferStatus status = TransferStatus::enqueued;
    double progress = 0;          // 0 to 1
    qint64 expectedFileSize = -1; // -1 while unknown
    std::optional<TransferException> exception;
    QString filePath;             // where the finished file is now (after a move, its new place)
    QString validator;            // ETag or Last-Modified of the partial file, for If-Range
    int retriesLeft = 3;
    qint64 enqueueOrder = 0;

    QJsonObject toJson() const;
    static std::optional<TaskRecord> fromJson(const QJsonObject &json);
};

struct TransferStatusUpdate {
    QString taskId;
    TransferStatus status = TransferStatus::enqueued;
    std::optional<TransferException> exception;
};

struct TransferProgressUpdate {
    QString taskId;
    double progress = 0;          // negative for the special values of failed or canceled tasks
    qint64 expectedFileSize = -1;
};

}
