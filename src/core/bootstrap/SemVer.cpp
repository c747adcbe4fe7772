/*
 * Parses version text and ranks versions by precedence. tryParse matches the whole grammar first,
 * then converts the three numbers and splits the pre-release into identifiers. compareTo looks at
 * the numbers, then at whether either side is a pre-release, then at the identifiers from left to
 * right, and stops at the first difference. The header's operators all rest on compareTo.
 */
#include "SemVer.h"

#include <QRegularExpression>
#include <algorithm>
#include <tuple>

namespace zel {
namespace {

bool isNumericIdentifier(const QString &identifier)
{
    static const QRegularExpression numeric(QStringLiteral("^(0|[1-9][0-9]*)$"));
    return numeric.match(identifier).hasMatch();
}

// Numeric identifiers have no leading zeros, so the longer one is the larger; this
// compares them without any limit on their size.
int compareNumericIdentifiers(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Digits of equal length sort as text in the same order as their values, so "12" comes before
    // "15".
    return a.compare(b);
}

int compareIdentifiers(const QString &a, const QString &b)
{
    const bool aNumeric = isNumericIdentifier(a);
    const bool bNumeric = isNumericIdentifier(b);
    if (aNumeric && bNumeric)
        return compareNumericIdentifiers(a, b);
    // A numeric identifier ranks below any other kind: 1.0.0-7 comes before 1.0.0-alpha.
    if (aNumeric != bNumeric)
        return aNumeric ? -1 : 1;
    return a.compare(b); // by UTF-16 code units
}

template<typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

}

std::optional<SemVer> SemVer::tryParse(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)"
        "(?:-([0-9A-Za-z-]+(?:\\.[0-9A-Za-z-]+)*))?"
        "(?:\\+[0-9A-Za-z-]+(?:\\.[0-9A-Za-z-]+)*)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    SemVer version;
    bool majorOk = false;
    bool minorOk = false;
    bool patchOk = false;
    version.major = match.captured(1).toULongLong(&majorOk);
    version.minor = match.captured(2).toULongLong(&minorOk);
    version.patch = match.captured(3).toULongLong(&patchOk);
    // The pattern sets no limit on digits, so 18446744073709551616 matches but overflows quint64;
    // the conversion then reports failure and the text is refused.
    if (!majorOk || !minorOk || !patchOk)
        return std::nullopt;
    // Without this group the list stays empty, which compareTo reads as a release; "1.2.3-rc.1"
    // gives "rc" and "1".
    if (match.hasCaptured(4))
        version.preRelease = match.captured(4).split(QLatin1Char('.'));
    return version;
}

int SemVer::compareTo(const SemVer &other) const
{
    // Zero means all three numbers are equal and falls through to the pre-release rules.
    if (const int byNumbers = threeWay(std::tie(major, minor, patch), std::tie(other.major, other.minor, other.patch)))
        return byNumbers;
    if (preRelease.isEmpty() || other.preRelease.isEmpty()) {
        if (preRelease.isEmpty() == other.preRelease.isEmpty())
            return 0;
        return preRelease.isEmpty() ? 1 : -1; // a release is above its pre-releases
    }
    const qsizetype common = std::min(preRelease.size(), other.preRelease.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (const int byIdentifier = compareIdentifiers(preRelease.at(i), other.preRelease.at(i)))
            return byIdentifier < 0 ? -1 : 1;
    }
    // With every shared identifier equal, the longer list wins: alpha is below alpha.1.
    return threeWay(preRelease.size(), other.preRelease.size());
}

QString SemVer::toString() const
{
    QString text = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
    if (!preRelease.isEmpty())
        text += QLatin1Char('-') + preRelease.join(QLatin1Char('.'));
    return text;
}

}
