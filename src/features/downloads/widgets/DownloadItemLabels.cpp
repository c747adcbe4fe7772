/*
 * Turns a download's state into what its tile shows: a title, a status line and a transfer
 * fraction. The functions keep no state and work only from their arguments.
 */
#include "DownloadItemLabels.h"

#include "core/downloads/DownloadFailureReporter.h"
#include "core/downloads/DownloadItem.h"
#include "core/l10n/NumberFormatting.h"
#include "l10n/AppLocalizations.h"

#include <algorithm>

namespace zel {

QString downloadItemDisplayTitle(const AppLocalizations &l10n, const DownloadItem &item)
{
    return item.title.isEmpty() ? QString(l10n.downloadsUnavailableItemLabel) : item.title;
}

// A hold is checked before the status, so a queued download waiting for Wi-Fi reads as waiting,
// not as queued.
QString downloadStatusLine(const AppLocalizations &l10n, const DownloadItem &item, DownloadHold hold)
{
    // Until the transfer reports its length, the size the download was chosen with.
    const QString total = formatBytes(item.totalBytes > 0 ? item.totalBytes : item.expectedBytes, l10n);
    if (hold == DownloadHold::wifi)
        return l10n.downloadsStatusWaitingForWifiPrefix + total;
    if (hold == DownloadHold::network)
        return l10n.downloadsStatusWaitingForNetworkPrefix + total;
    switch (item.status) {
    case DownloadItemStatus::resolving:
        return l10n.downloadsStatusPreparing;
    case DownloadItemStatus::queued:
        return l10n.downloadsStatusQueuedPrefix + total;
    case DownloadItemStatus::downloading:
        return formatBytes(item.receivedBytes, l10n) + l10n.downloadsStatusOf + total;
    case DownloadItemStatus::paused:
        return l10n.downloadsStatusPausedPrefix + total;
    case DownloadItemStatus::done:
        // With no reported length the size is left out, though total would hold the expected size
        // here.
        return item.totalBytes == 0 ? QString(l10n.downloadsStatusDone) : l10n.downloadsStatusDonePrefix + total;
    case DownloadItemStatus::failed:
        // Storage failures have a text of their own; other stages share the general one.
        return downloadFailureStage(item) == DownloadFailureStage::storage ? QString(l10n.downloadsStatusFailedStorage)
                                                                           : QString(l10n.downloadsStatusFailed);
    case DownloadItemStatus::integrityFailed:
        return l10n.downloadsStatusIntegrityFailed;
    case DownloadItemStatus::premiumLocked:
        return l10n.downloadsStatusPremiumLocked;
    case DownloadItemStatus::canceled:
        return l10n.downloadsStatusCancelled;
    }
    return QString();
}

// An empty result and 0.0 differ for the tile: the first hides its bar, the second shows an empty
// one. With 30 of 120 bytes the result is 0.25, and 130 of 120 is held at 1.0.
std::optional<double> downloadTransferFraction(const DownloadItem &item)
{
    if (item.status != DownloadItemStatus::downloading && item.status != DownloadItemStatus::queued)
        return std::nullopt;
    // Also keeps the division below from running with a zero length.
    if (item.totalBytes <= 0)
        return 0.0;
    return std::clamp(double(item.receivedBytes) / double(item.totalBytes), 0.0, 1.0);
}

}
