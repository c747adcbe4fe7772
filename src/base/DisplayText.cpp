/*
 * Copies text one UTF-16 unit at a time, dropping control characters and direction marks.
 */
#include "DisplayText.h"

namespace zel {

namespace {

bool isDirectionMark(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}

QString withoutControlCharacters(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // Line feeds and tabs are in this category too: "a\nb" gives "ab".
        if (c.category() != QChar::Other_Control && !isDirectionMark(c.unicode()))
            shown.append(c);
    }
    return shown;
}

}
