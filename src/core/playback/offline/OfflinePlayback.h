#pragma once

#include "OfflinePlaybackDecision.h"
#include "core/downloads/OfflineEntitlement.h"

#include <QCoroTask>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

namespace zel {

class Clock;
struct DownloadItem;

// Whether an item plays from its finished download: the first finished download of the
// item whose file is still there plays offline when the entitlement allows it (a
// premium title while the subscription is confirmed online, or for the grace days after
// the last confirmation); it is refused when it does not, and streams when there is no
// such download.
class OfflinePlayback {
public:
    struct Setup {
        std::function<QList<DownloadItem>()> downloads;
        std::function<bool(const QString &path)> fileExists;
        OfflineEntitlement::PremiumCheck premiumCheck;
        std::unique_ptr<OfflineEntitlementCheckStore> checks;
        int graceDays = 7;
        std::function<bool()> online;
        Clock *clock = nullptr; // the app clock when none
    };

    explicit OfflinePlayback(Setup setup);
    ~OfflinePlayback();

    // The object must outlive the returned task.
    QCoro::Task<OfflinePlaybackDecision> resolve(MediaItem item);
    // Online only: asks the premium check and records a positive answer. A failing check
    // reaches the caller.
    QCoro::Task<void> refreshGraceWindowIfOnline();

private:
    Setup m_setup;
    OfflineEntitlement m_entitlement;
};

// Over the preferences and the connectivity status, with the grace days of the settings
// and the controller's premium check; the downloads are the process store's unless
// given. Given the signed-in account ("" when none), premium checks are kept as that
// account's. Callers build one per use.
std::unique_ptr<OfflinePlayback> createOfflinePlayback(int graceDays, OfflineEntitlement::PremiumCheck premiumCheck,
                                                       std::function<QList<DownloadItem>()> downloads = {},
                                                       std::optional<QString> account = std::nullopt);

// The subtitle files downloaded beside the item: one per language (case ignored), a
// later ".vtt" file replacing an earlier one of another format; in order of first
// appearance, each under the key it was found with.
QList<ManifestSubtitle> offlineSubtitleSources(const DownloadItem &download);
QUrl localFileUri(const QString &path);
bool offlineFileExists(const QString &path);

}
