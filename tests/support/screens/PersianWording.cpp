/*
 * Checks a text against four patterns in turn and returns the name of the first that matches, or
 * an empty string.
 */
#include "PersianWording.h"

#include <QRegularExpression>
#include <array>
#include <utility>

namespace zel::test {

QString persianWordingFault(const QString &text)
{
    // Built once, on first call. The digits in the number pattern's lookahead stop "480p" from
    // matching as "48" by backtracking.
    static const std::array<std::pair<const char *, QRegularExpression>, 4> faults{{
        {"middle dot beside a Persian digit",
         QRegularExpression(QStringLiteral("[\\x{06F0}-\\x{06F9}]\\s*\\x{00B7}|\\x{00B7}\\s*[\\x{2068}]?[\\x{06F0}-\\x{06F9}]"))},
        {"Latin number after a Persian word",
         QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]\\s+[0-9]+(?![0-9A-Za-z])"))},
        {"Latin comma before a Persian word", QRegularExpression(QStringLiteral(",\\s*[\\x{0600}-\\x{06FF}]"))},
        {"price in Latin digits or with $ after them", QRegularExpression(QStringLiteral("\\$[\\x{2068}\\x{2069}]?[0-9]|[0-9]\\$"))},
    }};
    // Array order decides which fault is named when several match.
    for (const auto &[name, pattern] : faults) {
        if (pattern.match(text).hasMatch())
            return QString::fromLatin1(name);
    }
    return {};
}

}
