/*
 * Converts download items to JSON and back, and holds the status helpers that go with them. toJson
 * writes every field; toMetaData trims that to what a task record does not hold itself, and
 * metaDataText wraps it as the record's text. fromMetaData goes the other way, joining the stored
 * fields with the id, status, sizes and path its caller supplies. The keys in toJson and
 * fromMetaData must stay the same, or a field silently falls back to its default on restore.
 */
#include "DownloadItem.h"

#include "DownloadEngineTypes.h"

#include "base/AppException.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zel {

// The switch has no default, so a compiler can warn when a new status lacks a name. A value
// outside the enum would reach Q_UNREACHABLE, which is undefined behaviour.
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


// DownloadFailureReporter sends these names as the report's "stage", so renaming one changes what
// the service receives.
QString downloadFailureStageName(DownloadFailureStage stage)
{
    switch (stage) {
    case DownloadFailureStage::resolve: return QStringLiteral("resolve");
    case DownloadFailureStage::transfer: return QStringLiteral("transfer");
    case DownloadFailureStage::auth: return QStringLiteral("auth");
    case DownloadFailureStage::integrity: return QStringLiteral("integrity");
    case DownloadFailureStage::storage: return QStringLiteral("storage");
    }
    Q_UNREACHABLE();
}

int countActiveDownloads(const QList<DownloadItem> &items)
{
    return int(std::count_if(items.cbegin(), items.cend(), [](const DownloadItem &item) {
        return item.status == DownloadItemStatus::resolving || item.status == DownloadItemStatus::queued
            || item.status == DownloadItemStatus::downloading || item.status == DownloadItemStatus::paused;
    }));
}

// canceled is not a failure, but premiumLocked is. The failure reporter applies this to both the
// old and the new status, so adding a status here also changes which transitions are reported.
bool isDownloadFailure(DownloadItemStatus status)
{
    return status == DownloadItemStatus::failed || status == DownloadItemStatus::integrityFailed
        || status == DownloadItemStatus::premiumLocked;
}

namespace {

// An absent value becomes an explicit null, so the key is still written; the readers below turn
// null back into an absent value.
template<typename T>
QJsonValue downloadJsonOrNull(const std::optional<T> &value)
{
    if (!value)
        return QJsonValue::Null;
    // QJsonValue has no conversion from QDateTime, so the branch must be chosen at compile time.
    // Times are stored in UTC: 14:00 at +02:00 is written as 12:00 with a "Z".
    if constexpr (std::is_same_v<T, QDateTime>)
        return value->toUTC().toString(Qt::ISODateWithMs);
    else
        return QJsonValue(*value);
}

QJsonObject downloadSubtitleJson(const QMap<QString, QString> &paths)
{
    QJsonObject json;
    for (auto it = paths.cbegin(); it != paths.cend(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// Null, a non-string or text that does not parse as a time all give nothing, so a damaged time
// does not stop the item from being restored.
std::optional<QDateTime> downloadTimeFrom(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

// Tests the type, not the content: an empty string stays a present, empty value, while null
// becomes absent.
std::optional<QString> downloadTextFrom(const QJsonValue &value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// toInt() falls back to 0 for a number that is not whole, so 2.5 comes back as a present 0,
// whereas null or text is absent.
std::optional<int> downloadIntFrom(const QJsonValue &value)
{
    return value.isDouble() ? std::optional(value.toInt()) : std::nullopt;
}

}

QJsonObject DownloadItem::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("id"), id);
    json.insert(QStringLiteral("mediaId"), mediaId);
    json.insert(QStringLiteral("title"), title);
    json.insert(QStringLiteral("subtitle"), subtitle);
    json.insert(QStringLiteral("kind"), mediaKindName(kind));
    json.insert(QStringLiteral("artSeed"), artSeed);
    json.insert(QStringLiteral("artUrl"), downloadJsonOrNull(artUrl));
    json.insert(QStringLiteral("seriesId"), downloadJsonOrNull(seriesId));
    json.insert(QStringLiteral("seasonNumber"), downloadJsonOrNull(seasonNumber));
    json.insert(QStringLiteral("episodeNumber"), downloadJsonOrNull(episodeNumber));
    json.insert(QStringLiteral("albumId"), downloadJsonOrNull(albumId));
    json.insert(QStringLiteral("quality"), quality);
    json.insert(QStringLiteral("status"), downloadItemStatusName(status));
    json.insert(QStringLiteral("receivedBytes"), receivedBytes);
    json.insert(QStringLiteral("totalBytes"), totalBytes);
    json.insert(QStringLiteral("expectedBytes"), expectedBytes);
    json.insert(QStringLiteral("filePath"), downloadJsonOrNull(filePath));
    json.insert(QStringLiteral("subtitlePaths"), downloadSubtitleJson(subtitlePaths));
    json.insert(QStringLiteral("checksum"), downloadJsonOrNull(checksum));
    json.insert(QStringLiteral("isPremium"), isPremium);
    json.insert(QStringLiteral("watchedAt"), downloadJsonOrNull(watchedAt));
    json.insert(QStringLiteral("deviceId"), downloadJsonOrNull(deviceId));
    json.insert(QStringLiteral("error"), downloadJsonOrNull(error));
    json.insert(QStringLiteral("priority"), priority);
    json.insert(QStringLiteral("retryCount"), retryCount);
    json.insert(QStringLiteral("nextRetryAt"), downloadJsonOrNull(nextRetryAt));
    json.insert(QStringLiteral("requiresWiFi"), requiresWiFi);
    json.insert(QStringLiteral("foundAgain"), foundAgain);
    json.insert(QStringLiteral("lastHttpStatus"), downloadJsonOrNull(lastHttpStatus));
    json.insert(QStringLiteral("sourceHost"), downloadJsonOrNull(sourceHost));
    return json;
}

QMap<QString, QString> DownloadItem::toMetaData() const
{
    // The task record holds these itself, or they are not kept at all.
    QJsonObject app = toJson();
    // Works by removal, so a field newly added to toJson is stored in the record unless its key is
    // listed here. It is read back only once fromMetaData handles it as well.
    for (const char *key : {"id", "mediaId", "status", "receivedBytes", "totalBytes", "filePath", "deviceId",
                            "lastHttpStatus", "sourceHost"}) {
        app.remove(QLatin1String(key));
    }
    // The fields are packed into one string because the map holds only text values.
    return {{QStringLiteral("app"), QString::fromUtf8(QJsonDocument(app).toJson(QJsonDocument::Compact))}};
}

// The result is JSON within JSON: the value of "app" is itself an escaped JSON text, as in
// {"app":"{\"title\":\"A\"}"}. A reader must parse twice, first the outer object and then the
// "app" string, which is the part fromMetaData does.
QString DownloadItem::metaDataText() const
{
    QJsonObject outer;
    const auto metaData = toMetaData();
    for (auto it = metaData.cbegin(); it != metaData.cend(); ++it)
        outer.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(outer).toJson(QJsonDocument::Compact));
}

// Expects the outer object already split into a map. Fields that toMetaData drops and that have no
// parameter here, namely deviceId, lastHttpStatus and sourceHost, stay empty on a restored item.
DownloadItem DownloadItem::fromMetaData(const QString &id, const QString &mediaId, const QMap<QString, QString> &metaData,
                                        DownloadItemStatus status, qint64 receivedBytes, qint64 totalBytes,
                                        std::optional<QString> filePath)
{
    // A missing "app" entry or text that is not a JSON object yields an empty object. Nothing is
    // thrown then: the item gets blank texts, the kind song and priority 5.
    const QJsonObject app = QJsonDocument::fromJson(metaData.value(QStringLiteral("app")).toUtf8()).object();
    DownloadItem item;
    item.id = id;
    item.mediaId = mediaId;
    item.title = app.value(QStringLiteral("title")).toString();
    item.subtitle = app.value(QStringLiteral("subtitle")).toString();
    const QJsonValue kind = app.value(QStringLiteral("kind"));
    // An absent or non-string kind keeps the default song; only a string that names no kind
    // throws.
    if (kind.isString()) {
        const auto parsed = mediaKindFromName(kind.toString());
        if (!parsed)
            throw FormatException(QStringLiteral("unknown media kind in a download record"));
        item.kind = *parsed;
    }
    // toInteger() reads the full 64-bit range. toInt() would return 0 for a value beyond int, such
    // as 3000000000; the same holds for expectedBytes below.
    item.artSeed = app.value(QStringLiteral("artSeed")).toInteger();
    item.artUrl = downloadTextFrom(app.value(QStringLiteral("artUrl")));
    item.seriesId = downloadTextFrom(app.value(QStringLiteral("seriesId")));
    item.seasonNumber = downloadIntFrom(app.value(QStringLiteral("seasonNumber")));
    item.episodeNumber = downloadIntFrom(app.value(QStringLiteral("episodeNumber")));
    item.albumId = downloadTextFrom(app.value(QStringLiteral("albumId")));
    item.quality = app.value(QStringLiteral("quality")).toString();
    item.status = status;
    item.receivedBytes = receivedBytes;
    item.totalBytes = totalBytes;
    item.expectedBytes = app.value(QStringLiteral("expectedBytes")).toInteger();
    item.filePath = std::move(filePath);
    const QJsonObject subtitles = app.value(QStringLiteral("subtitlePaths")).toObject();
    // Entries whose value is not a string are skipped one by one, so the other languages keep
    // their files.
    for (auto it = subtitles.constBegin(); it != subtitles.constEnd(); ++it) {
        if (it.value().isString())
            item.subtitlePaths.insert(it.key(), it.value().toString());
    }
    item.checksum = downloadTextFrom(app.value(QStringLiteral("checksum")));
    item.isPremium = app.value(QStringLiteral("isPremium")).toBool(false);
    item.watchedAt = downloadTimeFrom(app.value(QStringLiteral("watchedAt")));
    item.error = downloadTextFrom(app.value(QStringLiteral("error")));
    // The fallback repeats the default in DownloadItem; change the two together, or records
    // without a priority will differ from new items.
    item.priority = app.value(QStringLiteral("priority")).toInt(5);
    item.retryCount = app.value(QStringLiteral("retryCount")).toInt(0);
    item.nextRetryAt = downloadTimeFrom(app.value(QStringLiteral("nextRetryAt")));
    item.requiresWiFi = app.value(QStringLiteral("requiresWiFi")).toBool(false);
    item.foundAgain = app.value(QStringLiteral("foundAgain")).toBool(false);
    return item;
}

}
