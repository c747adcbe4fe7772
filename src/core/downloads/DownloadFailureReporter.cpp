/*
 * Turns changes in the download store's list into failure reports for the service. onItems
 * compares each incoming list with the last known status of every download; a fresh failure goes
 * through reportBody, which sorts it into a stage and an error code, and on to sendQuietly. The
 * status map, seeded by the constructor, separates new failures from known ones, and the set of
 * sent keys stops repeats. The classification rests largely on the lower-cased error text, so
 * rewording an error message can change the stage and code it gets.
 */
#include "DownloadFailureReporter.h"

#include "DownloadStore.h"
#include "base/ProcessServices.h"
#include "core/network/ApiClient.h"
#include "core/version/PackageInfo.h"

#include <QRegularExpression>

namespace zel {

namespace {

constexpr int kMaxReportedRetryCount = 50;

QString failureErrorText(const DownloadItem &item)
{
    return item.error.value_or(QString()).toLower();
}

// Expects text already lowered by failureErrorText. The exact and more specific messages are
// tested before the loose markers: "network error" gives "fetch_blocked", while "connection timed
// out" falls through to "network_error". When nothing matches, found is false and the result is
// empty.
QString failureTransferCode(const QString &text, bool &found)
{
    found = true;
    if (text == QLatin1String("network error"))
        return QStringLiteral("fetch_blocked");
    if (text.contains(QLatin1String("opfs is not available")))
        return QStringLiteral("opfs_unavailable");
    if (text.contains(QLatin1String("could not open opfs file")))
        return QStringLiteral("opfs_open_failed");
    if (text == QLatin1String("write failed"))
        return QStringLiteral("opfs_write_failed");
    if (text.contains(QLatin1String("empty response body")))
        return QStringLiteral("empty_body");
    for (const char *marker : {"socketexception", "connection", "timed out", "timeout"}) {
        if (text.contains(QLatin1String(marker)))
            return QStringLiteral("network_error");
    }
    found = false;
    return {};
}

}

// The first match wins, so the order matters: an item with "storage full" and HTTP status 403 is a
// storage failure, not an auth one. Whatever matches no rule counts as transfer.
DownloadFailureStage downloadFailureStage(const DownloadItem &item)
{
    const QString text = failureErrorText(item);
    if (item.status == DownloadItemStatus::integrityFailed)
        return DownloadFailureStage::integrity;
    if (text == QLatin1String("no download url"))
        return DownloadFailureStage::resolve;
    if (text.contains(QLatin1String("storage full")) || text.contains(QLatin1String("insufficient storage"))
        || text.contains(QLatin1String("ephemeral"))) {
        return DownloadFailureStage::storage;
    }
    // A missing status becomes 0, which equals none of the codes tested, so only the text can then
    // select auth.
    const int http = item.lastHttpStatus.value_or(0);
    if (http == 400 || http == 401 || http == 403 || http == 410 || text.contains(QLatin1String("url expired")))
        return DownloadFailureStage::auth;
    // Catches a size mismatch on an item whose status is not integrityFailed.
    if (text.contains(QLatin1String("did not match the expected size")))
        return DownloadFailureStage::integrity;
    return DownloadFailureStage::transfer;
}

// A recorded HTTP status takes precedence over the stage's own code: an auth failure with 403
// gives "http_403", and "url_expired" appears only when no status is known. A transfer failure
// with unrecognised text gives nothing, and reportBody then leaves out the field.
std::optional<QString> downloadFailureErrorCode(const DownloadItem &item, DownloadFailureStage stage)
{
    const QString text = failureErrorText(item);
    if (item.lastHttpStatus)
        return QStringLiteral("http_%1").arg(*item.lastHttpStatus);
    switch (stage) {
    case DownloadFailureStage::resolve: return QStringLiteral("no_download_url");
    case DownloadFailureStage::storage:
        return text.contains(QLatin1String("ephemeral")) ? QStringLiteral("storage_ephemeral") : QStringLiteral("storage_full");
    case DownloadFailureStage::auth: return QStringLiteral("url_expired");
    case DownloadFailureStage::integrity:
        return text.contains(QLatin1String("checksum")) ? QStringLiteral("checksum_mismatch") : QStringLiteral("size_mismatch");
    case DownloadFailureStage::transfer: {
        bool found = false;
        const QString code = failureTransferCode(text, found);
        return found ? std::optional(code) : std::nullopt;
    }
    }
    return std::nullopt;
}

DownloadFailureReporter::DownloadFailureReporter(DownloadStore &store, QString platform, Send send,
                                                 VersionReader version, QObject *parent)
    : QObject(parent), m_store(store), m_platform(std::move(platform)), m_send(std::move(send)),
      m_readVersion(std::move(version))
{
    // Downloads already in the list count as known, so one that had failed before the reporter was
    // built is not reported until it leaves the failure statuses and fails again.
    for (const DownloadItem &item : store.items())
        m_lastStatus.insert(item.id, item.status);
}

void DownloadFailureReporter::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&m_store, &DownloadStore::itemsChanged, this, &DownloadFailureReporter::onItems);
}

void DownloadFailureReporter::onItems(const QList<DownloadItem> &items)
{
    QSet<QString> present;
    for (const DownloadItem &item : items) {
        present.insert(item.id);
        const auto previous = m_lastStatus.constFind(item.id);
        // The old status is copied out before the insert below overwrites it.
        const std::optional<DownloadItemStatus> before =
            previous == m_lastStatus.constEnd() ? std::nullopt : std::optional(*previous);
        // Recorded ahead of the checks that skip an item, so the next list is compared with this
        // one even when nothing is sent.
        m_lastStatus.insert(item.id, item.status);
        if (!isDownloadFailure(item.status))
            continue;
        // An item not seen before is reported only for "no download url"; a known one only when
        // its previous status was not a failure. Going from failed to premiumLocked therefore
        // sends nothing.
        if (!before ? item.error != QStringLiteral("no download url") : isDownloadFailure(*before))
            continue;
        // The key joins id and retry count, such as "abc#2". A second failure at the same count is
        // dropped, while one after the count has risen to 3 is sent.
        const QString key = item.id + QLatin1Char('#') + QString::number(item.retryCount);
        if (m_sent.contains(key))
            continue;
        m_sent.insert(key);
        sendQuietly(reportBody(item));
    }
    // Forgets downloads that left the list, so one that returns under the same id is treated as
    // not seen before. erase() returns the next entry, which is why only the other branch advances
    // the iterator.
    for (auto it = m_lastStatus.begin(); it != m_lastStatus.end();) {
        if (present.contains(it.key()))
            ++it;
        else
            it = m_lastStatus.erase(it);
    }
}

QJsonObject DownloadFailureReporter::reportBody(const DownloadItem &item)
{
    static const QRegularExpression hostPattern(QStringLiteral("^[A-Za-z0-9.-]+$"));
    const DownloadFailureStage stage = downloadFailureStage(item);
    QJsonObject body;
    body.insert(QStringLiteral("media_id"), item.mediaId.left(190));
    body.insert(QStringLiteral("stage"), downloadFailureStageName(stage));
    body.insert(QStringLiteral("retry_count"), std::clamp(item.retryCount, 0, kMaxReportedRetryCount));
    // A series item with an episode number is sent as "episode", and without one under its own
    // kind name. An artist gets no kind field.
    if (item.kind == MediaKind::series && item.episodeNumber)
        body.insert(QStringLiteral("kind"), QStringLiteral("episode"));
    else if (item.kind != MediaKind::artist)
        body.insert(QStringLiteral("kind"), mediaKindName(item.kind));
    if (item.lastHttpStatus && *item.lastHttpStatus >= 100 && *item.lastHttpStatus <= 599)
        body.insert(QStringLiteral("http_status"), *item.lastHttpStatus);
    if (const auto code = downloadFailureErrorCode(item, stage))
        body.insert(QStringLiteral("error_code"), *code);
    body.insert(QStringLiteral("platform"), m_platform);
    // The outer optional records that the version was looked up, the inner one whether it had a
    // value. A missing or blank version is thus remembered too, and the reader runs only once.
    if (!m_version) {
        std::optional<QString> version = m_readVersion ? m_readVersion() : std::nullopt;
        m_version = version && !version->trimmed().isEmpty() ? version : std::nullopt;
    }
    if (*m_version)
        body.insert(QStringLiteral("app_version"), (*m_version)->left(32));
    // A host with other characters, such as the colons of an IPv6 address, is left out of the
    // report rather than altered.
    if (item.sourceHost && hostPattern.match(*item.sourceHost).hasMatch())
        body.insert(QStringLiteral("url_host"), item.sourceHost->left(253));
    return body;
}

// Owns its body, since onItems does not wait for it to finish. The try block covers both calling
// m_send and awaiting its task.
QCoro::Task<void> DownloadFailureReporter::sendQuietly(QJsonObject body)
{
    try {
        auto sending = m_send(std::move(body));
        co_await std::move(sending);
    } catch (const std::exception &) {
        // A lost report is not retried.
    }
}

void startAppDownloadFailureReporter()
{
    DownloadFailureReporter &reporter = ProcessServices::get([] {
        return std::make_unique<DownloadFailureReporter>(
            downloadStore(), QStringLiteral("linux"),
            [](QJsonObject body) -> QCoro::Task<void> {
                auto posting = appApiClient().postNoContent(QStringLiteral("/downloads/failures"), body, false);
                co_await std::move(posting);
            },
            [] { return std::optional(appPackageInfo().version); });
    });
    reporter.start();
}

}
