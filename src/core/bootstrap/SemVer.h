#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zel {

// A semantic version. Build metadata is accepted by the parser and dropped, so it never
// takes part in comparisons.
struct SemVer {
    quint64 major = 0;
    quint64 minor = 0;
    quint64 patch = 0;
    QStringList preRelease; // empty for a release

    // The whole text must be a version; leading zeros in the numbers are refused.
    static std::optional<SemVer> tryParse(const QString &text);

    // Precedence: negative, zero or positive.
    int compareTo(const SemVer &other) const;
    QString toString() const;

    bool operator==(const SemVer &other) const { return compareTo(other) == 0; }
    bool operator<(const SemVer &other) const { return compareTo(other) < 0; }
    bool operator>(const SemVer &other) const { return compareTo(other) > 0; }
    bool operator>=(const SemVer &other) const { return compareTo(other) >= 0; }
};

}
