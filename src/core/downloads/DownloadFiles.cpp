/*
 * Derives folder and file names for downloads from their kind, id and URL.
 * sharedStorageSubdirectoryFor picks the folder through categoryFor, and downloadFilename builds
 * the file name. Both pass outside text through safeDownloadPathName, so that it stays a single
 * path component.
 */
#include "DownloadFiles.h"

#include "base/AppException.h"
#include "DownloadItem.h"

#include <QRegularExpression>
#include <QUrl>

namespace zel {

namespace {

constexpr int kMaxDownloadNameLength = 120;

}

DownloadCategory categoryFor(MediaKind kind)
{
    switch (kind) {
    case MediaKind::song:
    case MediaKind::album: return DownloadCategory::music;
    case MediaKind::movie: return DownloadCategory::movie;
    case MediaKind::series: return DownloadCategory::series;
    case MediaKind::podcast: return DownloadCategory::podcast;
    case MediaKind::artist: break;
    }
    throw AppException(QStringLiteral("artist content is never downloadable"));
}

std::optional<QString> downloadUrlHost(const QString &url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return std::nullopt;
    return parsed.host().toLower();
}

QString safeDownloadPathName(const QString &text)
{
    // Cutting comes first; the replacements below swap one character for another and cannot
    // lengthen the name again.
    QString name = text.left(kMaxDownloadNameLength);
    for (QChar &c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control || c == QChar(0))
            c = QLatin1Char('_');
    }
    // Only the leading run of dots changes: ".." becomes "__" and "..a.b" becomes "__a.b".
    for (int i = 0; i < name.size() && name[i] == QLatin1Char('.'); ++i)
        name[i] = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("_") : name;
}

QString sharedStorageSubdirectoryFor(const DownloadItem &item)
{
    const QString owner = safeDownloadPathName(item.seriesId.value_or(item.mediaId));
    switch (categoryFor(item.kind)) {
    case DownloadCategory::music: return QStringLiteral("Music");
    case DownloadCategory::movie: return QStringLiteral("Movies");
    case DownloadCategory::series: return QStringLiteral("Series/") + owner;
    case DownloadCategory::podcast: return QStringLiteral("Podcasts/") + owner;
    }
    Q_UNREACHABLE();
}

QString downloadFilename(const QString &id, const QString &url)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
    static const QRegularExpression extensionPattern(QStringLiteral("^[a-z0-9]{1,6}$"));
    QString safeId = id;
    safeId.replace(unsafe, QStringLiteral("_"));
    QString extension;
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (parsed.isValid()) {
        const QString path = parsed.path();
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        // The dot must come after the last slash, so "/v1.2/file" has no extension. path()
        // excludes the query, so "/a.mp3?x=1" still gives "mp3".
        if (dot >= 0 && dot > path.lastIndexOf(QLatin1Char('/'))) {
            const QString candidate = path.mid(dot + 1).toLower();
            if (extensionPattern.match(candidate).hasMatch())
                extension = candidate;
        }
    }
    QString name = safeId;
    if (!extension.isEmpty() && !safeId.endsWith(QLatin1Char('.') + extension))
        name += QLatin1Char('.') + extension;
    // Leaves room for the dot and extension: with "mp3" the id is cut to 116 characters and the
    // result is 120 long. The extension is added again because the cut may have removed the one
    // the id ended with.
    if (name.size() > kMaxDownloadNameLength)
        name = safeId.left(kMaxDownloadNameLength - extension.size() - 1) + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
    return safeDownloadPathName(name);
}

}
