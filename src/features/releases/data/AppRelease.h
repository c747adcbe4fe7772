#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace zel {

struct AppLocalizations;

// "linux" is a predefined macro in GNU mode and for moc, hence linuxDesktop.
enum class ReleasePlatform { android, windows, macos, linuxDesktop, unknown };

// The platform whose installers this build marks as "This device".
ReleasePlatform releasePlatformForTarget();
QString releasePlatformName(ReleasePlatform platform, const AppLocalizations &l10n);

// One installer. Only https downloads are kept: an installer fetched over plain http
// (or any other scheme) could be swapped on the way.
struct AppReleaseFile {
    qint64 id = 0;
    QString downloadUrl;
    QString version;
    ReleasePlatform platform = ReleasePlatform::unknown;
    QString variant;
    qint64 sizeBytes = 0;
    std::optional<QDateTime> releasedAt;
    // The installer's SHA-256 as published, for users to check the file against.
    QString sha256;

    // "universal-dmg" reads "UNIVERSAL · dmg".
    QString variantLabel() const;
};

struct AppReleaseVersion {
    QString version;
    std::optional<QDateTime> releasedAt;
    std::optional<QString> notesEn;
    std::optional<QString> notesFa;
    QList<AppReleaseFile> files;

    // The notes of the language ("fa" Persian, else English), else the other language's;
    // none when both are missing or blank.
    std::optional<QString> notesFor(const QString &languageCode) const;
};

struct AppReleaseCatalog {
    QList<AppReleaseVersion> versions; // newest first
    QList<AppReleaseFile> latest;

    bool isEmpty() const { return versions.isEmpty() && latest.isEmpty(); }
    QList<AppReleaseVersion> olderVersions() const;
};

// Nothing for a file without an integer "id" or a usable https "download_url". A
// "platform" that is neither a string nor absent fails the whole read (FormatException).
std::optional<AppReleaseFile> appReleaseFileFromJson(const QJsonObject &json);
// Elements that are not objects are skipped; a list that is not an array reads empty.
AppReleaseCatalog appReleaseCatalogFromJson(const QJsonObject &json);

}
