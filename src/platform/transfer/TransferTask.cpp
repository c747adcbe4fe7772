/*
 * Turns transfer tasks and their records into JSON and back, and holds the rules for status names
 * and file names. A record nests its task's object and stores its status by name, through one
 * table that serves both directions. Reading is strict about the id, URL, file name and status,
 * without which nothing is returned; other fields fall back to defaults when missing or of the
 * wrong type.
 */
#include "TransferTask.h"

#include "base/NumberRange.h"

#include <array>
#include <utility>

namespace zel {

bool isPlainTransferFileName(const QString &name)
{
    // The leading dot rule also covers "." and "..". The limit counts UTF-16 units, not bytes: 255
    // letters "é" pass, though they take 510 bytes in UTF-8.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.size() > 255)
        return false;
    for (const QChar c : name) {
        // The backslash is refused on every platform, not just where it separates directories.
        // Other_Control takes in NUL, line breaks, tab and DEL.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

namespace {

// These names are written into stored records: if one is changed, records holding the old name no
// longer read. The array size must match the rows, as a spare row would hold a null name.
constexpr std::array<std::pair<TransferStatus, const char *>, 8> kTransferStatusNames{{
    {TransferStatus::enqueued, "enqueued"},
    {TransferStatus::running, "running"},
    {TransferStatus::complete, "complete"},
    {TransferStatus::notFound, "notFound"},
    {TransferStatus::failed, "failed"},
    {TransferStatus::canceled, "canceled"},
    {TransferStatus::waitingToRetry, "waitingToRetry"},
    {TransferStatus::paused, "paused"},
}};

}

QString transferStatusName(TransferStatus status)
{
    for (const auto &[value, name] : kTransferStatusNames) {
        if (value == status)
            return QString::fromLatin1(name);
    }
    // Reached only by a status without a row in the table, which is undefined behaviour; a new
    // enum value needs its row at the same time.
    Q_UNREACHABLE();
}

std::optional<TransferStatus> transferStatusFromName(const QString &name)
{
    // The match is exact and case-sensitive: "paused" is found, "Paused" gives nothing.
    for (const auto &[value, text] : kTransferStatusNames) {
        if (name == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

bool isFinalTransferStatus(TransferStatus status)
{
    // A paused task and one waiting to retry are not final, as both may still go on.
    return status == TransferStatus::complete || status == TransferStatus::failed
        || status == TransferStatus::canceled || status == TransferStatus::notFound;
}

QJsonObject TransferTask::toJson() const
{
    // The keys must stay the same as those in fromJson(), where a mismatch would quietly give a
    // default or refuse the task.
    return {{QStringLiteral("taskId"), taskId},       {QStringLiteral("url"), url},
            {QStringLiteral("filename"), filename},   {QStringLiteral("directory"), directory},
            {QStringLiteral("group"), group},         {QStringLiteral("metaData"), metaData},
            {QStringLiteral("requiresWiFi"), requiresWiFi}, {QStringLiteral("priority"), priority},
            {QStringLiteral("retries"), retries},     {QStringLiteral("allowPause"), allowPause}};
}

std::optional<TransferTask> TransferTask::fromJson(const QJsonObject &json)
{
    TransferTask task;
    task.taskId = json.value(QStringLiteral("taskId")).toString();
    task.url = json.value(QStringLiteral("url")).toString();
    task.filename = json.value(QStringLiteral("filename")).toString();
    // toString() gives an empty string for a missing key and for a value that is not a string, so
    // this one test covers both.
    if (task.taskId.isEmpty() || task.url.isEmpty() || task.filename.isEmpty())
        return std::nullopt;
    task.directory = json.value(QStringLiteral("directory")).toString();
    task.group = json.value(QStringLiteral("group")).toString();
    task.metaData = json.value(QStringLiteral("metaData")).toString();
    task.requiresWiFi = json.value(QStringLiteral("requiresWiFi")).toBool();
    // The defaults repeat those of the struct and must change with them. They also replace a value
    // that is not a whole number: "7" as a string or 2.5 reads as priority 5.
    task.priority = json.value(QStringLiteral("priority")).toInt(5);
    task.retries = json.value(QStringLiteral("retries")).toInt(3);
    task.allowPause = json.value(QStringLiteral("allowPause")).toBool(true);
    return task;
}

QJsonObject TaskRecord::toJson() const
{
    QJsonObject json{{QStringLiteral("task"), task.toJson()},
                     {QStringLiteral("status"), transferStatusName(status)},
                     {QStringLiteral("progress"), progress},
                     {QStringLiteral("expectedFileSize"), expectedFileSize},
                     {QStringLiteral("filePath"), filePath},
                     {QStringLiteral("validator"), validator},
                     {QStringLiteral("retriesLeft"), retriesLeft},
                     {QStringLiteral("enqueueOrder"), enqueueOrder}};
    // The key is left out when there is no exception, so that reading can tell none from one with
    // response code 0.
    if (exception) {
        json.insert(QStringLiteral("exception"),
                    QJsonObject{{QStringLiteral("httpResponseCode"), exception->httpResponseCode},
                                {QStringLiteral("description"), exception->description}});
    }
    return json;
}

std::optional<TaskRecord> TaskRecord::fromJson(const QJsonObject &json)
{
    // A missing task reads as an empty object, which has no id and is refused below.
    const auto task = TransferTask::fromJson(json.value(QStringLiteral("task")).toObject());
    const auto status = transferStatusFromName(json.value(QStringLiteral("status")).toString());
    if (!task || !status)
        return std::nullopt;
    TaskRecord record;
    record.task = *task;
    record.status = *status;
    // Copies written without progress hand in 0 here.
    record.progress = clampedFraction(json.value(QStringLiteral("progress")).toDouble());
    record.expectedFileSize = json.value(QStringLiteral("expectedFileSize")).toInteger(-1);
    record.filePath = json.value(QStringLiteral("filePath")).toString();
    record.validator = json.value(QStringLiteral("validator")).toString();
    // Without a stored count the task gets its own full number of retries: one with retries 7
    // starts at 7, not at the struct's 3.
    record.retriesLeft = json.value(QStringLiteral("retriesLeft")).toInt(task->retries);
    record.enqueueOrder = json.value(QStringLiteral("enqueueOrder")).toInteger();
    const QJsonValue exception = json.value(QStringLiteral("exception"));
    // Anything but an object leaves the exception unset; the record itself is still returned.
    if (exception.isObject()) {
        record.exception = TransferException{exception[QStringLiteral("httpResponseCode")].toInt(),
                                             exception[QStringLiteral("description")].toString()};
    }
    return record;
}

}
