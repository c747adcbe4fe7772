/*
 * Rewrites an error text in four passes, each masking one form of secret. Web addresses are
 * handled by hand, because only the part from the query or fragment on is dropped; the other three
 * passes are plain replacements on the result. Their order matters.
 */
#include "ClientErrorScrubber.h"

#include <QRegularExpression>

namespace zel {

QString scrubClientErrorText(const QString &text)
{
    // Schemes are matched in any case: "HTTPS://" addresses carry tokens just as well.
    static const QRegularExpression webAddress(QStringLiteral(R"(https?://[^\s'"<>]+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral(R"(Bearer\s+[A-Za-z0-9._~+/=-]+)"));
    // The alternatives are not grouped as a whole, so each pattern using them must add its own
    // group. The inner group does not capture, which keeps \1 pointing at the outer one.
    static const QString secretNames =
        QStringLiteral("(?:access_|refresh_)?token|password|signature|X-Amz-Signature|X-Amz-Credential|key");
    static const QRegularExpression assignedSecret(QStringLiteral("(%1)=[^&\\s]+").arg(secretNames),
                                                   QRegularExpression::CaseInsensitiveOption);
    // A response body quoted in an error: "refresh_token": "…".
    static const QRegularExpression jsonSecret(QStringLiteral(R"x(("(?:%1)"\s*:\s*)"(?:[^"\\]|\\.)*")x").arg(secretNames),
                                               QRegularExpression::CaseInsensitiveOption);

    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    for (auto it = webAddress.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        const QString found = match.captured();
        // The earlier of the two marks wins: "/a#b?c" is cut at the hash and becomes
        // "/a?[redacted]". An address with neither mark keeps its full length and is copied
        // unchanged.
        qsizetype cut = found.size();
        for (const QChar mark : {QLatin1Char('?'), QLatin1Char('#')}) {
            const qsizetype at = found.indexOf(mark);
            if (at >= 0)
                cut = std::min(cut, at);
        }
        result += cut < found.size() ? found.left(cut) + QStringLiteral("?[redacted]") : found;
        copied = match.capturedEnd();
    }
    result += QStringView(text).mid(copied);

    // Bearer goes before the assignments: in "token=Bearer abc" the assignment pattern stops at
    // the space, so running it first would mask the word "Bearer" and leave "abc" standing.
    result.replace(bearer, QStringLiteral("Bearer [redacted]"));
    result.replace(assignedSecret, QStringLiteral("\\1=[redacted]"));
    result.replace(jsonSecret, QStringLiteral("\\1\"[redacted]\""));
    return result;
}

}
