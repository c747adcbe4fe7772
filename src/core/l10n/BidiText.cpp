/*
 * Builds lines of mixed direction from isolated pieces and finds the direction of a text.
 */
#include "BidiText.h"

#include "l10n/AppLocalizations.h"

namespace zel {

QString isolateDirection(const QString &piece)
{
    constexpr QChar firstStrongIsolate(0x2068);
    constexpr QChar popDirectionalIsolate(0x2069);
    return firstStrongIsolate + piece + popDirectionalIsolate;
}

QString factSeparator(const AppLocalizations &l10n)
{
    return l10n.isPersian() ? QStringLiteral("، ") : QStringLiteral(" · ");
}

Qt::LayoutDirection directionOfText(const QString &text, Qt::LayoutDirection fallback)
{
    // Digits, spaces and punctuation decide nothing: in "2022 Drama" the D is the first to count.
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return fallback;
}

QString joinIsolated(const QStringList &pieces, QStringView separator)
{
    QStringList kept;
    // Blank pieces are dropped before joining, so "2022", " " and "Drama" give one separator, not
    // two.
    for (const QString &piece : pieces)
        if (!piece.trimmed().isEmpty())
            kept << isolateDirection(piece.trimmed());
    return kept.join(separator);
}

}
