#pragma once

#include "core/models/details/ArtistFacts.h"

#include <QString>
#include <optional>

namespace zel {

struct AppLocalizations;

// The country's name in the active language.
QString formatArtistCountry(const AppLocalizations &l10n, const QString &countryCode);
// "Artist" or "Band"; nothing without a kind.
std::optional<QString> formatArtistKind(const AppLocalizations &l10n, const std::optional<ArtistKind> &kind);
// "1970–2001", "b. 1970", "Since 1999"...; nothing without a year at either end.
std::optional<QString> formatArtistSpan(const ArtistFacts &facts, const AppLocalizations &l10n);
// The biography for the language: English first for "en", the main one otherwise; texts
// that are blank do not count. Empty when neither counts.
QString selectArtistBio(const std::optional<QString> &main, const std::optional<QString> &english,
                        const QString &languageCode);
// Trimmed, with the first letter of each word (after a space, "-" or "/") upper-cased.
QString formatArtistGenre(const QString &genre);

}
