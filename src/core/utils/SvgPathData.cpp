/*
 * Turns path text into a QPainterPath in one forward pass. A small tokenizer owns the read
 * position and hands out command letters and numbers, while the parser tracks the current point,
 * the start of the subpath and the last cubic control point. A number where a letter could stand
 * repeats the previous command. A token that does not fit ends the loop, and the segments built so
 * far are returned, so callers get a shorter path and no error signal.
 */
#include "SvgPathData.h"

#include <optional>

namespace zel {
namespace {

// Holds a view, not a copy, so the text must outlive the tokenizer.
class SvgPathTokens {
public:
    explicit SvgPathTokens(QStringView data) : m_data(data) {}

    void skipSeparators()
    {
        while (m_pos < m_data.size() && (m_data[m_pos].isSpace() || m_data[m_pos] == u','))
            ++m_pos;
    }
    bool atEnd()
    {
        skipSeparators();
        return m_pos >= m_data.size();
    }
    // Judges by one character: a lone "-" passes here and then fails in number().
    bool nextIsNumber()
    {
        skipSeparators();
        if (m_pos >= m_data.size())
            return false;
        const QChar c = m_data[m_pos];
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
    }
    // Reads without a bounds check, so atEnd() must have just answered false; that call also moves
    // past separators.
    QChar takeCommand() { return m_data[m_pos++]; }
    // Marks out the longest number by hand and converts that slice. For "-.15.3" it takes the
    // sign, no whole digits and ".15"; the second dot ends the number, and the next call reads
    // ".3".
    std::optional<qreal> number()
    {
        skipSeparators();
        const qsizetype start = m_pos;
        auto digits = [this] {
            const qsizetype from = m_pos;
            while (m_pos < m_data.size() && m_data[m_pos].isDigit())
                ++m_pos;
            return m_pos > from;
        };
        if (m_pos < m_data.size() && (m_data[m_pos] == u'-' || m_data[m_pos] == u'+'))
            ++m_pos;
        bool any = digits();
        if (m_pos < m_data.size() && m_data[m_pos] == u'.') {
            ++m_pos;
            // digits() must stand first: after whole digits, the other order would short-circuit
            // and leave the fraction unread.
            any = digits() || any;
        }
        if (!any) {
            m_pos = start;
            return std::nullopt;
        }
        if (m_pos < m_data.size() && (m_data[m_pos] == u'e' || m_data[m_pos] == u'E')) {
            const qsizetype mark = m_pos++;
            if (m_pos < m_data.size() && (m_data[m_pos] == u'-' || m_data[m_pos] == u'+'))
                ++m_pos;
            // An "e" without digits is no exponent: "2em" gives 2 and leaves "em" unread.
            if (!digits())
                m_pos = mark;
        }
        bool ok = false;
        const qreal value = m_data.sliced(start, m_pos - start).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return value;
    }

private:
    QStringView m_data;
    qsizetype m_pos = 0;
};

}

QPainterPath parseSvgPathData(QStringView data)
{
    QPainterPath path;
    SvgPathTokens tokens(data);
    QPointF current;
    QPointF subpathStart;
    // The second control point of the last cubic, which a smooth curve reflects.
    QPointF lastControl;
    bool hasLastControl = false;
    QChar command;
    while (!tokens.atEnd()) {
        if (!tokens.nextIsNumber())
            command = tokens.takeCommand();
        else if (command.isNull())
            break;
        const bool relative = command.isLower();
        // Fixed for the whole segment, so the points of a relative cubic are each offset from its
        // start, not from one another.
        const QPointF origin = relative ? current : QPointF();
        auto point = [&]() -> std::optional<QPointF> {
            const auto x = tokens.number();
            const auto y = x ? tokens.number() : std::nullopt;
            if (!y)
                return std::nullopt;
            return origin + QPointF(*x, *y);
        };
        const QChar upper = command.toUpper();
        if (upper == u'Z') {
            path.closeSubpath();
            current = subpathStart;
            hasLastControl = false;
            // Z consumes no numbers, so repeating it for one would loop forever.
            if (tokens.nextIsNumber())
                break;
            continue;
        }
        if (upper == u'M' || upper == u'L') {
            const auto to = point();
            if (!to)
                break;
            if (upper == u'M') {
                path.moveTo(*to);
                subpathStart = *to;
                // Further pairs are lines of the same relativity.
                command = relative ? u'l' : u'L';
            } else {
                path.lineTo(*to);
            }
            current = *to;
            hasLastControl = false;
        } else if (upper == u'H' || upper == u'V') {
            const auto value = tokens.number();
            if (!value)
                break;
            if (upper == u'H')
                current.setX((relative ? current.x() : 0) + *value);
            else
                current.setY((relative ? current.y() : 0) + *value);
            path.lineTo(current);
            hasLastControl = false;
        } else if (upper == u'C' || upper == u'S') {
            std::optional<QPointF> first;
            if (upper == u'C')
                first = point();
            else
                first = hasLastControl ? 2 * current - lastControl : current;
            const auto second = first ? point() : std::nullopt;
            const auto end = second ? point() : std::nullopt;
            // Checked before anything is added, so a truncated curve leaves no partial segment.
            if (!end)
                break;
            path.cubicTo(*first, *second, *end);
            lastControl = *second;
            hasLastControl = true;
            current = *end;
        } else {
            break;
        }
    }
    return path;
}

}
