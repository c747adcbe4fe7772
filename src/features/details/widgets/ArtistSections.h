#pragma once

#include <QStringList>
#include <limits>

class QFont;
class QWidget;

namespace zel {

struct ArtistFacts;

// The longest start of the label, cut on grapheme boundaries and right-trimmed, that
// fits the width with "…" after it ("…" alone when none does); the label itself when it
// fits or the width is unbounded.
QString fitArtistGenreLabel(const QString &label, const QFont &font,
                            qreal maxWidth = std::numeric_limits<qreal>::infinity());

// Country, type, years, place of birth and real name, each an icon and its value;
// nothing when none is known.
QWidget *buildArtistFactsRow(const ArtistFacts &facts);

// The genres as badges (each fitted to the row), read as one label; nothing for none.
QWidget *buildArtistGenresRow(const QStringList &genres, qreal rowWidth);

// "Also known as" with the aliases on a card; nothing for none.
QWidget *buildArtistAliasesSection(const QStringList &aliases);

}
