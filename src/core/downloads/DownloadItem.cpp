#include "DownloadItem.h"

namespace zel {

QString downloadItemStatusName(DownloadItemStatus status)
{
    switch (status) {
    case DownloadItemStatus::resolving: return QStringLiteral("resolving");
    case DownloadItemStatus::queued: return QStringLiteral("queued");
    case DownloadItemStatus::downloading: return QStringLiteral("downloading");
    case DownloadItemStatus::paused: return QStringLiteral("paused");
    case DownloadItemStatus::done: return QStringLiteral("done");
    case DownloadItemStatus::failed: return QStringLiteral("failed");
    case DownloadItemStatus::integrityFailed: return QStringLiteral("integrityFailed");
    case DownloadItemStatus::premiumLocked: return QStringLiteral("premiumLocked");
    case DownloadItemStatus::canceled: return QStringLiteral("canceled");
    }
    Q_UNREACHABLE();
}

}
