#pragma once

#include <QString>

namespace zel {

struct AppLocalizations;

// The text with its ASCII digits in the digits of the locale (Persian: U+06F0..U+06F9).
// Locales that write Latin digits, or whose digits are not one contiguous run of ten
// code points, get the text unchanged.
QString localizeDigitsForLocale(const QString &text, const QString &localeName);
QString localizeDigits(const QString &text, const AppLocalizations &l10n);

// The subtitle line of a card: digits localised for movies and series only; the line
// of a song or album keeps its digits. Takes the catalogue's media kind.
template<typename MediaKind>
QString localizeSubtitleDigits(const QString &text, MediaKind kind, const AppLocalizations &l10n)
{
    return kind == MediaKind::movie || kind == MediaKind::series ? localizeDigits(text, l10n) : text;
}

// A count rounded down to whole thousands ("1K") or millions ("1M"), the suffix kept
// Latin in every language; below a thousand the number itself.
QString formatCompactCount(qint64 count, const AppLocalizations &l10n);

// A size on base 1024 in B, KB, MB or GB: bytes as whole numbers, other units with one
// decimal, in the locale's digits and decimal separator. A negative size reads 0 B.
QString formatBytes(qint64 bytes, const AppLocalizations &l10n);

}
