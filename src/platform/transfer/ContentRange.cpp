/*
 * Reads the header with one pattern, converts the captured numbers and checks them against each
 * other; a range is returned only when the checks pass.
 */
#include "ContentRange.h"

#include <QRegularExpression>

namespace zel {

namespace {

// A decimal number of the header; none when it does not fit a signed 64-bit integer.
std::optional<qint64> rangeNumber(QStringView digits)
{
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

}

std::optional<ContentRange> parseContentRange(const QByteArray &header)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*bytes\s+(?:(\d+)-(\d+)|\*)/(\d+|\*)\s*$)"));
    const QString text = QString::fromLatin1(header);
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    ContentRange range;
    // Group 1 is empty for the "*" form, and first and last then stay -1.
    if (match.capturedLength(1) > 0) {
        const auto first = rangeNumber(match.capturedView(1));
        const auto last = rangeNumber(match.capturedView(2));
        if (!first || !last || *last < *first)
            return std::nullopt;
        range.first = *first;
        range.last = *last;
    }
    if (match.capturedView(3) != u"*") {
        const auto total = rangeNumber(match.capturedView(3));
        if (!total || range.last >= *total)
            return std::nullopt;
        range.total = *total;
    }
    if (range.first < 0 && range.total < 0)
        return std::nullopt; // "bytes */*" says nothing
    return range;
}

}
