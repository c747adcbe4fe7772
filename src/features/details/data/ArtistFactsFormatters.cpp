/*
 * Turns an artist's facts into the texts that the page shows, with wording and digits taken from
 * the active localization. The formatters hold no state, and those that may have nothing to say
 * return an empty optional or string, so the caller can leave that row out.
 */
#include "ArtistFactsFormatters.h"

#include "core/l10n/NumberFormatting.h"
#include "l10n/AppLocalizations.h"

#include <QRegularExpression>

namespace zel {
namespace {

// The first four characters of a date, when it has them.
std::optional<QString> spanYear(const std::optional<QString> &date)
{
    if (!date || date->size() < 4)
        return std::nullopt;
    return date->left(4);
}

bool bioCounts(const std::optional<QString> &text) { return text && !text->trimmed().isEmpty(); }

}

QString formatArtistCountry(const AppLocalizations &l10n, const QString &countryCode)
{
    return l10n.artistCountryName(countryCode);
}

std::optional<QString> formatArtistKind(const AppLocalizations &l10n, const std::optional<ArtistKind> &kind)
{
    if (!kind)
        return std::nullopt;
    return *kind == ArtistKind::group ? l10n.artistKindGroup.toString() : l10n.artistKindPerson.toString();
}

std::optional<QString> formatArtistSpan(const ArtistFacts &facts, const AppLocalizations &l10n)
{
    // An explicit kind decides. Without one, the artist counts as a group only if there is a
    // formation or disbanding date and no birth or death date; this choice selects both the dates
    // and the wording below.
    const bool group = facts.kind == ArtistKind::group
        || (!facts.kind && !facts.born && !facts.died && (facts.formed || facts.disbanded));
    const auto localized = [&l10n](const std::optional<QString> &year) -> std::optional<QString> {
        if (!year)
            return std::nullopt;
        return localizeDigitsForLocale(*year, l10n.localeName);
    };
    const std::optional<QString> start = localized(spanYear(group ? facts.formed : facts.born));
    const std::optional<QString> end = localized(spanYear(group ? facts.disbanded : facts.died));
    // With both years known the range needs no words, so people and groups share it; one year
    // alone needs a phrase to tell start from end.
    if (start && end)
        return *start + QChar(0x2013) + *end;
    if (start)
        return group ? l10n.artistSpanSince(*start) : l10n.artistSpanBorn(*start);
    if (end)
        return group ? l10n.artistSpanUntil(*end) : l10n.artistSpanDied(*end);
    return std::nullopt;
}

QString selectArtistBio(const std::optional<QString> &main, const std::optional<QString> &english,
                        const QString &languageCode)
{
    const bool mainCounts = bioCounts(main);
    const bool englishCounts = bioCounts(english);
    if (languageCode == QLatin1String("en")) {
        if (englishCounts)
            return *english;
        return mainCounts ? *main : QString();
    }
    // Outside English the main text wins, and the English one only fills in for a blank.
    if (mainCounts)
        return *main;
    return englishCounts ? *english : QString();
}

QString formatArtistGenre(const QString &genre)
{
    // Captures the separator and the first character after it, so that only the latter is
    // upper-cased.
    static const QRegularExpression wordStart(QStringLiteral("(^|[\\s\\-/])(\\S)"));
    const QString text = genre.trimmed();
    QString out;
    qsizetype last = 0;
    for (auto it = wordStart.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Copies the text between matches unchanged: "hip-hop/r&b" becomes "Hip-Hop/R&b", as "&"
        // does not start a word.
        out += text.mid(last, match.capturedStart() - last);
        out += match.captured(1) + match.captured(2).toUpper();
        last = match.capturedEnd();
    }
    return out + text.mid(last);
}

}
