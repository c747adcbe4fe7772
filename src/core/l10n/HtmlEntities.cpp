/*
 * Replaces HTML character references in a text in one left-to-right pass. A pattern finds
 * candidates, resolve turns each into its character or nothing, and the text between matches is
 * copied as it stands.
 */
#include "HtmlEntities.h"

#include <QRegularExpression>
#include <QStringView>
#include <array>
#include <optional>

namespace zel {
namespace {

struct NamedEntity {
    QStringView name;
    QStringView text;
};

constexpr std::array<NamedEntity, 6> kNamedEntities{{
    {u"nbsp", u" "},
    {u"amp", u"&"},
    {u"lt", u"<"},
    {u"gt", u">"},
    {u"quot", u"\""},
    {u"apos", u"'"},
}};

// Fails on digits that do not fit the base or overflow, so "&#12ab;", which the pattern lets
// through, stays unresolved.
std::optional<QString> numericCharacter(QStringView digits, int base)
{
    bool ok = false;
    const qulonglong codePoint = digits.toULongLong(&ok, base);
    if (!ok || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    const char32_t character = char32_t(codePoint);
    // A code point above U+FFFF becomes two UTF-16 units, which a single QChar could not hold.
    return QString::fromUcs4(&character, 1);
}

std::optional<QString> resolve(QStringView reference)
{
    // Hexadecimal has to be tested first, as the decimal test below matches its "#" too.
    if (reference.startsWith(u"#x") || reference.startsWith(u"#X"))
        return numericCharacter(reference.mid(2), 16);
    if (reference.startsWith(u'#'))
        return numericCharacter(reference.mid(1), 10);
    // Names compare case-sensitively: "amp" resolves, "AMP" does not.
    for (const NamedEntity &entity : kNamedEntities) {
        if (entity.name == reference)
            return entity.text.toString();
    }
    return std::nullopt;
}

}

QString unescapeHtmlEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    static const QRegularExpression reference(QStringLiteral("&(#[xX]?[0-9a-fA-F]+|[a-zA-Z]+);"));
    QString result;
    result.reserve(text.size());
    qsizetype copiedUpTo = 0;
    // Replaced text is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        result += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        result += resolve(match.capturedView(1)).value_or(match.captured());
        copiedUpTo = match.capturedEnd();
    }
    result += QStringView(text).mid(copiedUpTo);
    return result;
}

}
