#pragma once

#include "DownloadEngineTypes.h"
#include "DownloadItem.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

namespace zel {

// A subtitle file found among the task records: the file of its parent's language.
struct RestoredSubtitleChild {
    QString parentId;
    QString language;
    QString childId;

    bool operator==(const RestoredSubtitleChild &) const = default;
};

struct RestoredDownloads {
    QList<DownloadItem> items;
    QList<RestoredSubtitleChild> children;
};

// What the download store asks of the transfer facility.
class DownloadEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool enqueue(const EngineDownloadRequest &request) = 0;
    virtual bool pause(const QString &id) = 0;
    virtual bool resume(const QString &id) = 0;
    virtual bool cancel(const QString &id) = 0;
    // Removes the file at filePath (where a finished file was moved), the task's own
    // file, and the task record. Failures are ignored.
    virtual void deleteFile(const QString &id, const std::optional<QString> &filePath) = 0;
    virtual std::optional<qint64> statFile(const QString &id) = 0;
    virtual QCoro::Task<std::optional<QString>> moveToSharedStorage(QString id, QString subdirectory) = 0;
    virtual void updateMetaData(const QString &id, const QString &metaData) = 0;
    virtual RestoredDownloads restoredItems() = 0;
    // How many downloads came back from their kept copies because the transfer records
    // could not be read at start; nothing when they read as they should.
    virtual std::optional<qsizetype> recoveredDownloads() const { return std::nullopt; }
    // Holding-queue limit, tracking, takes up killed tasks, cleans the records and
    // re-announces every complete task with its file path (the path backfill).
    virtual void boot(int maxConcurrent) = 0;
    virtual void rehydrate() = 0;
    // Notices of completed and failed downloads, with the file name as their body.
    virtual void configureNotices(const QString &completedTitle, const QString &failedTitle) = 0;

signals:
    void statusEvent(const zel::EngineStatusEvent &event);
    void progressEvent(const zel::EngineProgressEvent &event);
    // The records another program held locked at start can be read now.
    void recordsOpenedLate();
    // They are still locked a while after start (they are tried again all the same).
    void recordsStayLocked();
    // The records failed in use and were rebuilt from their copies (recoveredDownloads()).
    void recordsRepairedInUse();
};

}
