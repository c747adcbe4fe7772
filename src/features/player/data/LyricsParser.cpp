#include "LyricsParser.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace zel {
namespace {

const QRegularExpression &lrcTimeTag()
{
    static const QRegularExpression tag(QStringLiteral(R"(\[(\d{1,3}):(\d{2})(?:\.(\d{1,3}))?\])"));
    return tag;
}

const QRegularExpression &lrcOffsetTag()
{
    static const QRegularExpression tag(QStringLiteral(R"(^\[offset:\s*([+-]?\d+)\s*\])"),
                                        QRegularExpression::CaseInsensitiveOption);
    return tag;
}

QString lrcTrimmedRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// Milliseconds as microseconds, or none when either does not fit 64 bits.
std::optional<qint64> lrcOffsetMicros(const QString &digits)
{
    bool ok = false;
    const qint64 millis = digits.toLongLong(&ok);
    qint64 micros = 0;
    if (!ok || __builtin_mul_overflow(millis, qint64(1000), &micros))
        return std::nullopt;
    return micros;
}

}

QList<LyricLine> parseLrc(const QString &text)
{
    QList<LyricLine> lines;
    qint64 offset = 0;
    for (const QString &piece : text.split(u'\n')) {
        const QString line = lrcTrimmedRight(piece);
        if (line.isEmpty())
            continue;
        if (const QRegularExpressionMatch offsetMatch = lrcOffsetTag().match(line.trimmed()); offsetMatch.hasMatch()) {
            if (const std::optional<qint64> micros = lrcOffsetMicros(offsetMatch.captured(1)))
                offset = *micros;
            continue;
        }
        // A line that is not valid UTF-16 matches no tag; checked here once, not by every
        // match below, which would read the whole line again for each tag.
        if (!line.isValidUtf16())
            continue;
        // The tags lead the line one after another; each match starts where the last one
        // ended, so a line of many tags costs its length once.
        constexpr QRegularExpression::MatchOptions tagMatch{QRegularExpression::AnchorAtOffsetMatchOption
                                                            | QRegularExpression::DontCheckSubjectStringMatchOption};
        QList<qint64> times;
        qsizetype textStart = 0;
        for (QRegularExpressionMatch match = lrcTimeTag().match(line, 0, QRegularExpression::NormalMatch, tagMatch);
             match.hasMatch(); match = lrcTimeTag().match(line, textStart, QRegularExpression::NormalMatch, tagMatch)) {
            const qint64 minutes = match.capturedView(1).toLongLong();
            const qint64 seconds = match.capturedView(2).toLongLong();
            const qint64 fraction = match.captured(3).leftJustified(3, u'0').toLongLong();
            times.append(minutes * 60'000'000 + seconds * 1'000'000 + fraction * 1000);
            textStart = match.capturedEnd(0);
        }
        const QString lyric = line.mid(textStart).trimmed();
        for (const qint64 time : std::as_const(times))
            lines.append(LyricLine(std::chrono::microseconds(time), lyric));
    }
    if (offset != 0) {
        for (LyricLine &line : lines) {
            qint64 shifted = 0;
            if (__builtin_sub_overflow(qint64(line.time().count()), offset, &shifted))
                shifted = std::numeric_limits<qint64>::max(); // only a huge negative offset gets here
            line = LyricLine(std::chrono::microseconds(std::max<qint64>(shifted, 0)), line.text());
        }
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LyricLine &a, const LyricLine &b) { return a.time() < b.time(); });
    return lines;
}

}
