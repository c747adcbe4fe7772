#pragma once

#include "DownloadEngine.h"

namespace zel {

class FileDownloader;
struct TransferProgressUpdate;
struct TransferStatusUpdate;

// The download engine over the application's file downloader: every request becomes a
// task of the group and directory "zel_downloads" with three automatic retries, and the
// downloader's updates become the store's events.
class BackgroundTransferEngine final : public DownloadEngine {
    Q_OBJECT
public:
    static constexpr auto kGroup = "zel_downloads";

    explicit BackgroundTransferEngine(FileDownloader &downloader, QObject *parent = nullptr);

    bool enqueue(const EngineDownloadRequest &request) override;
    bool pause(const QString &id) override;
    bool resume(const QString &id) override;
    bool cancel(const QString &id) override;
    void deleteFile(const QString &id, const std::optional<QString> &filePath) override;
    std::optional<qint64> statFile(const QString &id) override;
    QCoro::Task<std::optional<QString>> moveToSharedStorage(QString id, QString subdirectory) override;
    void updateMetaData(const QString &id, const QString &metaData) override;
    // One record that cannot be read is skipped with a debug line; the others restore.
    // After the records were rebuilt from their copies, a file in the downloads' folders
    // that no record claims is recorded and listed again first.
    RestoredDownloads restoredItems() override;
    // Subtitle files found again are part of their download, not counted apart; files
    // listed again without their record are.
    std::optional<qsizetype> recoveredDownloads() const override;
    void boot(int maxConcurrent) override;
    void rehydrate() override;
    void configureNotices(const QString &completedTitle, const QString &failedTitle) override;

    // The downloader's updates as the store's events (also used by the tests).
    void mapStatus(const TransferStatusUpdate &update);
    void mapProgress(const TransferProgressUpdate &update);

private:
    std::optional<QString> taskFilePath(const QString &id) const;
    void removeDownloadFile(const QString &path);
    void listUnclaimedFilesAgain();

    FileDownloader &m_downloader;
    qsizetype m_filesListedAgain = 0;
};

}
