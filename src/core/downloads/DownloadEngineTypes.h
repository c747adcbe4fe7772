#pragma once

#include <QString>
#include <optional>

namespace zel {

// What the store asks the engine to transfer.
struct EngineDownloadRequest {
    QString id;
    QString url;
    QString filename;
    std::optional<QString> metaData; // absent for subtitle files
    std::optional<QString> batchKey; // carried along, read by nothing
    bool requiresWiFi = false;
    int priority = 5;

    bool operator==(const EngineDownloadRequest &) const = default;
};

enum class EngineTaskStatus { enqueued, running, complete, failed, canceled, paused, notFound };

struct EngineStatusEvent {
    QString id;
    EngineTaskStatus status = EngineTaskStatus::enqueued;
    std::optional<int> httpStatus;
    bool isAuthError = false; // httpStatus is 400, 401, 403 or 410
    std::optional<QString> filePath;
    std::optional<QString> error; // a failure's description, without any address query
};

struct EngineProgressEvent {
    QString id;
    qint64 receivedBytes = 0;
    qint64 totalBytes = 0; // 0 when unknown
};

// One choice of the quality picker.
struct DownloadQuality {
    QString label;
    QString id; // the rendition's address
    std::optional<qint64> sizeBytes;
};

// The stage a failure report names, sent by name.
enum class DownloadFailureStage { resolve, transfer, auth, integrity, storage };
QString downloadFailureStageName(DownloadFailureStage stage);

}
