/*
 * Decides where the sign-in pages lead back to and moves there. A wanted target travels as the
 * "from" parameter that authLocation writes into the auth page's address. authReturnTarget filters
 * it when that address is built and again when closeAuth reads it, so a hand-edited value is
 * dropped too. goAfterAuth does no filtering and follows the destination it is given.
 */
#include "AuthReturnTarget.h"

#include "core/navigation/NavigationVerbs.h"

#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace zel {

bool isAuthPagePath(const QString &path)
{
    static const QStringList authPages{QStringLiteral("/login"), QStringLiteral("/register"),
                                       QStringLiteral("/forgot-password"), QStringLiteral("/reset-password")};
    // The added slash keeps the match to whole segments: "/login/x" counts, "/loginfoo" does not.
    return std::any_of(authPages.begin(), authPages.end(), [&path](const QString &page) {
        return path == page || path.startsWith(page + QLatin1Char('/'));
    });
}

std::optional<QString> authReturnTarget(const std::optional<QString> &from)
{
    if (!from || from->isEmpty())
        return std::nullopt;
    if (!from->startsWith(QLatin1Char('/')) || from->startsWith(QLatin1String("//")))
        return std::nullopt;
    const QUrl url(*from, QUrl::StrictMode);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty())
        return std::nullopt;
    // Returning to a sign-in page would send the user round in a circle.
    if (isAuthPagePath(url.path()))
        return std::nullopt;
    return from;
}

QString authLocation(const QString &authPath, const std::optional<QString> &from)
{
    const std::optional<QString> target = authReturnTarget(from);
    if (!target)
        return authPath;
    QUrl url(authPath);
    QUrlQuery query(url);
    // An older "from" goes first, so the address carries one target.
    query.removeAllQueryItems(QStringLiteral("from"));
    // Fully encoded, so the target's own "/", "?" and "&" stay inside the one value.
    QString encoded = url.path(QUrl::FullyEncoded) + QLatin1Char('?');
    QStringList pairs;
    for (const auto &[key, value] : query.queryItems(QUrl::FullyEncoded))
        pairs << key + QLatin1Char('=') + value;
    // With authPath "/login" and target "/watch?id=7" the result is
    // "/login?from=%2Fwatch%3Fid%3D7".
    pairs << QStringLiteral("from=") + QString::fromLatin1(QUrl::toPercentEncoding(*target));
    return encoded + pairs.join(QLatin1Char('&'));
}

void goAuth(const QString &authPath, const std::optional<QString> &from) { goOrReplace(authLocation(authPath, from)); }

void goAfterAuth(const QString &destination)
{
    // The finished form takes no place in the history: back from the destination must not
    // show a signed-in user the sign-in form again.
    appReplace(destination);
}

void closeAuth(const std::optional<QString> &from)
{
    if (const std::optional<QString> target = authReturnTarget(from))
        appReplace(*target);
    else
        appBack(QStringLiteral("/"));
}

}
