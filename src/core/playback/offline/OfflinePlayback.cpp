/*
 * Decides whether an item can play from its downloaded file, and builds what the player needs for
 * that. resolve() goes from finding the download, through the file check and the entitlement
 * check, to a media item that points at the local file. refreshGraceWindowIfOnline() feeds the
 * same entitlement object with fresh premium answers, and createOfflinePlayback() wires both to
 * the app's stores.
 */
#include "OfflinePlayback.h"

#include "base/Clock.h"
#include "core/downloads/DownloadItem.h"
#include "core/downloads/DownloadStore.h"
#include "core/sync/ConnectivityStatus.h"

#include <QFileInfo>

namespace zel {

namespace {

bool offlineIsVttPath(const QString &path) { return path.endsWith(QLatin1String(".vtt"), Qt::CaseInsensitive); }

// The store reads a fresh preferences-backed check store on each call, as the settings
// may have moved the preferences since.
class OfflineCheckStoreOverPrefs final : public OfflineEntitlementCheckStore {
public:
    explicit OfflineCheckStoreOverPrefs(std::optional<QString> account) : m_account(std::move(account)) {}

    std::optional<QDateTime> lastPremiumTrueAt() const override
    {
        return PrefsOfflineEntitlementCheckStore(appPreferences(), m_account).lastPremiumTrueAt();
    }
    void setLastPremiumTrueAt(const QDateTime &at) override
    {
        PrefsOfflineEntitlementCheckStore(appPreferences(), m_account).setLastPremiumTrueAt(at);
    }

private:
    std::optional<QString> m_account;
};

}

// The entitlement is built from m_setup, as the parameter has been moved from by then. That needs
// m_setup to be declared before m_entitlement, and setup.checks must not be null because it is
// dereferenced here.
OfflinePlayback::OfflinePlayback(Setup setup)
    : m_setup(std::move(setup)), m_entitlement(m_setup.premiumCheck, *m_setup.checks, m_setup.graceDays)
{
}

OfflinePlayback::~OfflinePlayback() = default;

QCoro::Task<OfflinePlaybackDecision> OfflinePlayback::resolve(MediaItem item)
{
    std::optional<DownloadItem> found;
    for (const DownloadItem &download : m_setup.downloads()) {
        if (download.mediaId == item.id() && download.status == DownloadItemStatus::done && download.filePath) {
            // Copied, because the loop's reference is gone after the loop while the entry is still
            // needed past the await below.
            found = download;
            break;
        }
    }
    // A file deleted behind the app's back counts as not downloaded.
    if (!found || !m_setup.fileExists(*found->filePath))
        co_return OfflineUnavailable{};
    Clock &clock = m_setup.clock ? *m_setup.clock : appClock();
    // Asked only once the file is known to exist, so a missing file is reported as unavailable and
    // not as blocked.
    auto entitled = m_entitlement.canPlay(*found, m_setup.online(), clock.now());
    if (!co_await std::move(entitled))
        co_return OfflineBlocked{};
    const QUrl file = localFileUri(*found->filePath);
    const bool video = item.kind() == MediaKind::movie || item.kind() == MediaKind::series;
    // An item without a source gets a duration of zero.
    const auto duration = item.source() ? item.source()->duration() : std::chrono::microseconds::zero();
    MediaItem::Changes changes;
    changes.source = video ? MediaSource(std::nullopt, file, duration) : MediaSource(file, std::nullopt, duration);
    co_return OfflinePlayable{item.copyWith(changes),
                              PlaybackManifest({}, offlineSubtitleSources(*found), {}, false, std::nullopt, std::nullopt)};
}

QCoro::Task<void> OfflinePlayback::refreshGraceWindowIfOnline()
{
    // Offline there is no answer to record, so the last recorded check stays as it was.
    if (!m_setup.online())
        co_return;
    auto check = m_setup.premiumCheck();
    const bool premium = co_await std::move(check);
    Clock &clock = m_setup.clock ? *m_setup.clock : appClock();
    // The clock is read after the await, so the time recorded is that of the answer. A negative
    // answer is passed on as well; a check that throws records nothing.
    m_entitlement.recordPremiumCheck(premium, clock.now());
}

std::unique_ptr<OfflinePlayback> createOfflinePlayback(int graceDays, OfflineEntitlement::PremiumCheck premiumCheck,
                                                       std::function<QList<DownloadItem>()> downloads,
                                                       std::optional<QString> account)
{
    OfflinePlayback::Setup setup;
    // An empty function stands for the app's own download store, which is read anew at each call.
    setup.downloads = downloads ? std::move(downloads) : [] { return downloadStore().items(); };
    setup.fileExists = offlineFileExists;
    setup.premiumCheck = std::move(premiumCheck);
    setup.checks = std::make_unique<OfflineCheckStoreOverPrefs>(std::move(account));
    setup.graceDays = graceDays;
    setup.online = [] { return demoConnectivity().online(); };
    return std::make_unique<OfflinePlayback>(std::move(setup));
}

// Keeps one subtitle per language, ignoring case, and prefers WebVTT. With "EN" as a.srt and "en"
// as a.vtt, only a.vtt remains, tagged "en"; between two files of the same kind the first one met
// stays.
QList<ManifestSubtitle> offlineSubtitleSources(const DownloadItem &download)
{
    struct Kept {
        QString language;
        QString path;
    };
    // QHash has no stable order, so this list remembers the order in which the languages were
    // first met.
    QList<QString> order;
    QHash<QString, Kept> kept;
    for (auto it = download.subtitlePaths.cbegin(); it != download.subtitlePaths.cend(); ++it) {
        const QString key = it.key().toLower();
        const auto existing = kept.constFind(key);
        if (existing == kept.cend()) {
            order.append(key);
            kept.insert(key, Kept{it.key(), it.value()});
        } else if (offlineIsVttPath(it.value()) && !offlineIsVttPath(existing->path)) {
            // This overwrites the entry but leaves the order alone, so the language keeps its
            // place.
            kept.insert(key, Kept{it.key(), it.value()});
        }
    }
    QList<ManifestSubtitle> subtitles;
    for (const QString &key : std::as_const(order)) {
        const Kept &subtitle = kept.value(key);
        // Anything that does not end in .vtt is labelled srt.
        subtitles.append(ManifestSubtitle{localFileUri(subtitle.path), subtitle.language,
                                          offlineIsVttPath(subtitle.path) ? QStringLiteral("vtt") : QStringLiteral("srt")});
    }
    return subtitles;
}

// Unlike parsing the path as a URL, this keeps characters such as # in the path: in "a#1.mp4" the
// end does not become a fragment.
QUrl localFileUri(const QString &path) { return QUrl::fromLocalFile(path); }

// A directory at that path does not count.
bool offlineFileExists(const QString &path) { return QFileInfo(path).isFile(); }

}
