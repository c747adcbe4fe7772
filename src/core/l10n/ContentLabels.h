#pragma once

#include <QString>
#include <QStringList>

namespace zel {

struct AppLocalizations;

// The label of a stream quality ("hd" reads "HD - 720p"); an unknown quality comes back
// upper-cased.
QString qualityLabel(const QString &quality);

// A genre in the interface language. Persian looks the genre up by its normalised
// name (case, spaces, "/", "&", "_" and "-" ignored); genres it does not know, and
// every genre in English, come back unchanged.
QString localizedGenre(const QString &genre, const AppLocalizations &l10n);

// A tag a search filters by (a genre, mood, language or country) in the interface
// language, looked up as localizedGenre does; unknown tags come back unchanged.
QString localizedTag(const QString &tag, const AppLocalizations &l10n);

// The label of a content advisory key ("Drug Use" and "drug-use" read "Drug use");
// an unknown key comes back unchanged.
QString localizedAdvisory(const QString &key, const AppLocalizations &l10n);
QStringList localizedAdvisories(const QStringList &keys, const AppLocalizations &l10n);

}
