/*
 * Turns the JSON of the releases service into an AppReleaseCatalog and answers the small questions
 * the page asks of it. appReleaseCatalogFromJson() walks the "versions" array and the separate
 * "latest" array, and both pass their file objects through releaseFilesFromJson() to
 * appReleaseFileFromJson(). Reading is lenient: a badly typed text, date or size becomes empty,
 * none or zero, and an unusable file is dropped. A badly typed "platform" instead throws out of
 * the whole walk, so no partial catalogue comes back.
 */
#include "AppRelease.h"

#include "base/AppException.h"
#include "l10n/AppLocalizations.h"

#include <QJsonArray>
#include <QUrl>
#include <cmath>

namespace zel {

namespace {

QString releaseString(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    return value.isString() ? value.toString() : QString();
}

std::optional<QString> releaseOptionalString(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QDateTime> releaseDateTime(const QJsonObject &json)
{
    const QJsonValue value = json.value(QLatin1StringView("released_at"));
    if (!value.isString())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    // Text that is not an ISO 8601 date, such as "soon", parses to an invalid QDateTime and counts
    // as no date.
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

// A whole number as sent; a fraction is cut toward zero; anything else (or a number out
// of range) is none.
std::optional<qint64> releaseWholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = std::trunc(value.toDouble());
    // 9.0e15 lies just under 2^53 (about 9.007e15), up to which a double holds every whole number
    // exactly, so the cast below loses nothing.
    if (!std::isfinite(number) || std::fabs(number) > 9.0e15)
        return std::nullopt;
    return qint64(number);
}

ReleasePlatform releasePlatformFromJson(const QJsonObject &json)
{
    const QJsonValue value = json.value(QLatin1StringView("platform"));
    // Absent and null differ here: a missing key is undefined and reads as unknown, while an
    // explicit JSON null is not a string and throws below.
    if (value.isUndefined())
        return ReleasePlatform::unknown;
    if (!value.isString())
        throw FormatException(QStringLiteral("release file \"platform\" is not a string"));
    const QString name = value.toString();
    if (name == QLatin1String("android"))
        return ReleasePlatform::android;
    if (name == QLatin1String("windows"))
        return ReleasePlatform::windows;
    if (name == QLatin1String("macos"))
        return ReleasePlatform::macos;
    if (name == QLatin1String("linux"))
        return ReleasePlatform::linuxDesktop;
    // The comparisons are case-sensitive, so "Windows" ends here just like a name not listed. The
    // file is kept, with the unknown platform.
    return ReleasePlatform::unknown;
}

QList<AppReleaseFile> releaseFilesFromJson(const QJsonValue &value)
{
    QList<AppReleaseFile> files;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            continue;
        if (std::optional<AppReleaseFile> file = appReleaseFileFromJson(element.toObject()))
            files.append(std::move(*file));
    }
    return files;
}

// Blank text counts as no notes, which lets notesFor() fall back to the other language. Text that
// passes is returned untrimmed.
std::optional<QString> releaseNotes(const std::optional<QString> &notes)
{
    if (!notes || notes->trimmed().isEmpty())
        return std::nullopt;
    return notes;
}

}

// Qt defines Q_OS_LINUX on Android too, so the Android test must come first; the other way round,
// an Android build would report linuxDesktop.
ReleasePlatform releasePlatformForTarget()
{
#if defined(Q_OS_ANDROID)
    return ReleasePlatform::android;
#elif defined(Q_OS_WIN)
    return ReleasePlatform::windows;
#elif defined(Q_OS_MACOS)
    return ReleasePlatform::macos;
#elif defined(Q_OS_LINUX)
    return ReleasePlatform::linuxDesktop;
#else
    return ReleasePlatform::unknown;
#endif
}

QString releasePlatformName(ReleasePlatform platform, const AppLocalizations &l10n)
{
    switch (platform) {
    case ReleasePlatform::android:
        return l10n.releasesPlatformAndroid;
    case ReleasePlatform::windows:
        return l10n.releasesPlatformWindows;
    case ReleasePlatform::macos:
        return l10n.releasesPlatformMacos;
    case ReleasePlatform::linuxDesktop:
        return l10n.releasesPlatformLinux;
    case ReleasePlatform::unknown:
        break;
    }
    return QStringLiteral("—");
}

QString AppReleaseFile::variantLabel() const
{
    // split() of an empty string gives one empty piece, so first() is valid even without a
    // variant. "arm64-v8a-apk" becomes "ARM64 · v8a · apk": the first piece alone is upper-cased.
    QStringList pieces = variant.split(QLatin1Char('-'));
    pieces.first() = pieces.first().toUpper();
    return pieces.join(QStringLiteral(" · "));
}

std::optional<QString> AppReleaseVersion::notesFor(const QString &languageCode) const
{
    const bool persian = languageCode == QLatin1String("fa");
    const std::optional<QString> preferred = releaseNotes(persian ? notesFa : notesEn);
    if (preferred)
        return preferred;
    return releaseNotes(persian ? notesEn : notesFa);
}

QList<AppReleaseVersion> AppReleaseCatalog::olderVersions() const
{
    // Leaves out index 0, the entry the page shows as the latest. The order is the one received,
    // as the parser does not sort.
    return versions.size() <= 1 ? QList<AppReleaseVersion>() : versions.mid(1);
}

std::optional<AppReleaseFile> appReleaseFileFromJson(const QJsonObject &json)
{
    // Read first: a badly typed platform fails the whole catalogue, even on a file that
    // would be skipped for another reason.
    const ReleasePlatform platform = releasePlatformFromJson(json);
    const QJsonValue id = json.value(QLatin1StringView("id"));
    const std::optional<qint64> wholeId = releaseWholeNumber(id);
    // Comparing with the number as sent rejects a fractional id: 7.5 is cut to 7, which differs
    // from 7.5, so the file is dropped. "size_bytes" goes through the same cut without this check,
    // so there 7.5 is kept as 7.
    if (!wholeId || double(*wholeId) != id.toDouble())
        return std::nullopt;
    const QString downloadUrl = releaseString(json, QLatin1StringView("download_url"));
    const QUrl url(downloadUrl, QUrl::TolerantMode);
    // A scheme without a host can still parse as valid, hence the separate host test. The text
    // kept below is the one received, not QUrl's reading of it.
    if (downloadUrl.isEmpty() || !url.isValid() || url.host().isEmpty()
        || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    AppReleaseFile file;
    file.id = *wholeId;
    file.downloadUrl = downloadUrl;
    file.version = releaseString(json, QLatin1StringView("version"));
    file.platform = platform;
    file.variant = releaseString(json, QLatin1StringView("variant"));
    file.sizeBytes = releaseWholeNumber(json.value(QLatin1StringView("size_bytes"))).value_or(0);
    file.releasedAt = releaseDateTime(json);
    file.sha256 = releaseString(json, QLatin1StringView("sha256"));
    return file;
}

AppReleaseCatalog appReleaseCatalogFromJson(const QJsonObject &json)
{
    AppReleaseCatalog catalog;
    for (const QJsonValue &element : json.value(QLatin1StringView("versions")).toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        AppReleaseVersion version;
        version.version = releaseString(object, QLatin1StringView("version"));
        version.releasedAt = releaseDateTime(object);
        version.notesEn = releaseOptionalString(object, QLatin1StringView("notes_en"));
        version.notesFa = releaseOptionalString(object, QLatin1StringView("notes_fa"));
        version.files = releaseFilesFromJson(object.value(QLatin1StringView("files")));
        catalog.versions.append(std::move(version));
    }
    catalog.latest = releaseFilesFromJson(json.value(QLatin1StringView("latest")));
    return catalog;
}

}
