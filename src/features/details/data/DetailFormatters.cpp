/*
 * Tidies track titles for display and checks ids that come from routes and links. Both work on
 * plain strings without state; a title that does not fit the pattern comes back as it was, whereas
 * an id that does not fit is refused.
 */
#include "DetailFormatters.h"

#include <QRegularExpression>

namespace zel {
namespace {

QString trimmedStart(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

}

QString displayTrackTitle(const QString &title, const std::optional<QString> &artistName)
{
    if (!artistName || artistName->isEmpty())
        return title;
    const QString start = trimmedStart(title);
    if (!start.toLower().startsWith(artistName->toLower()))
        return title;
    const QString rest = trimmedStart(start.mid(artistName->size()));
    if (rest.isEmpty())
        return title;
    // A separator must follow the artist's name, so for the artist "Nova" the title "Nova - Dawn"
    // becomes "Dawn" but "Novalis" stays whole.
    for (const QString &separator : {QStringLiteral("-"), QStringLiteral("—"), QStringLiteral("–"), QStringLiteral(":"),
                                    QStringLiteral("·")}) {
        if (rest.startsWith(separator)) {
            const QString remainder = rest.mid(separator.size()).trimmed();
            return remainder.isEmpty() ? title : remainder;
        }
    }
    return title;
}

std::optional<QString> decodeMediaSlug(const QString &raw)
{
    // Upper-case letters are refused, not lowered, so "A9" gives nothing while " a9 " gives "a9".
    static const QRegularExpression slug(QStringLiteral("^[a-z0-9_-]+$"));
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty() || !slug.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> resolveArtistId(const QString &raw) { return decodeMediaSlug(raw); }

}
