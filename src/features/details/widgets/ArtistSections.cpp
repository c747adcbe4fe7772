/*
 * Turns an artist's facts, genres and aliases into separate page blocks, each built on its own
 * without shared state. A builder returns null when it has nothing to show, so the caller must
 * check before adding the widget; otherwise the result has no parent yet and the caller has to
 * place it. Genre badges do not wrap their text, so fitArtistGenreLabel() shortens a label that is
 * too wide before the badge goes into the flow layout.
 */
#include "ArtistSections.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/models/details/ArtistFacts.h"
#include "core/widgets/buttons/Badges.h"
#include "core/widgets/pages/FlowLayout.h"
#include "DetailSections.h"
#include "features/details/data/ArtistFactsFormatters.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassGlyphView.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <cmath>

namespace zel {
namespace {

struct ArtistSectionTokens {
    static constexpr int padding = 16;
    static constexpr int factSpacing = 16;
    static constexpr int genreSpacing = 8;
    static constexpr qreal iconSize = 16;
    static constexpr qreal iconAlpha = 0.7;
    static constexpr int iconGap = 6;
    static constexpr qreal textSize = 14;
    static constexpr int badgeAllowance = 24;
    static constexpr qreal aliasesAlpha = 0.8;
};

// The accessible name joins label and value, as in "Country: Norway", because the row itself shows
// only an icon and the value.
QWidget *artistFact(GlassGlyph glyph, const QString &label, const QString &value, QWidget *parent)
{
    auto *fact = new QWidget(parent);
    fact->setAccessibleName(label + QStringLiteral(": ") + value);
    auto *row = new QHBoxLayout(fact);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ArtistSectionTokens::iconGap);
    row->addWidget(new GlassGlyphView(glyph, ArtistSectionTokens::iconSize, [](const GlassTheme &theme) {
        return GlassTheme::withAlpha(theme.onSurface, ArtistSectionTokens::iconAlpha);
    }, fact));
    row->addWidget(new GlassLabel(value, ArtistSectionTokens::textSize, QFont::Normal, fact));
    return fact;
}

}

// Measures the label and, if it is too wide, searches by halving for the largest number of
// clusters that still fits with the ellipsis. This relies on the width growing with the number of
// clusters.
QString fitArtistGenreLabel(const QString &label, const QFont &font, qreal maxWidth)
{
    // Covers the default argument, infinity, and also NaN, for which the comparisons below would
    // all be false.
    if (!std::isfinite(maxWidth))
        return label;
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(label) <= maxWidth)
        return label;
    // Cut points on grapheme boundaries: a prefix of n clusters ends at bounds[n].
    QList<qsizetype> bounds{0};
    // Cutting between grapheme clusters keeps a base letter and its combining marks, or the parts
    // of a joined emoji, together.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, label);
    while (finder.toNextBoundary() != -1)
        bounds << finder.position();
    const QString ellipsis = QStringLiteral("…");
    const auto fits = [&](qsizetype clusters) {
        return metrics.horizontalAdvance(label.left(bounds.at(clusters)).trimmed() + ellipsis) <= maxWidth;
    };
    // For a label of five clusters, bounds has six entries and high starts at 4. The first try is
    // (0 + 4 + 1) / 2 = 2. If that fits, low becomes 3 and the next try is 4; if 4 is too wide,
    // high drops to 3 and the last try is 3.
    qsizetype low = 0;
    qsizetype high = bounds.size() - 2; // one cluster fewer than the label
    qsizetype best = -1;
    while (low <= high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(middle)) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // -1 means that not even the bare ellipsis fits, 0 that it fits only without any text. Both
    // give the ellipsis alone, which can thus be wider than maxWidth.
    if (best <= 0)
        return ellipsis;
    QString prefix = label.left(bounds.at(best));
    // Removes a space before the cut, so that "Hip hop" cut after four clusters reads "Hip…" and
    // not "Hip …".
    while (!prefix.isEmpty() && prefix.back().isSpace())
        prefix.chop(1);
    return prefix + ellipsis;
}

// Each fact is added only if its value is known, in a fixed order. The optional is tested before
// its content, since dereferencing an empty one is undefined.
QWidget *buildArtistFactsRow(const ArtistFacts &facts)
{
    const AppLocalizations &l10n = appLocalizations();
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("artist-facts-row"));
    auto *flow = new FlowLayout(row, ArtistSectionTokens::factSpacing);
    row->setContentsMargins(ArtistSectionTokens::padding, ArtistSectionTokens::padding, ArtistSectionTokens::padding, 0);
    if (facts.country && !facts.country->isEmpty())
        flow->addWidget(artistFact(GlassGlyph::home, l10n.detailFactCountry, formatArtistCountry(l10n, *facts.country), row));
    if (const std::optional<QString> kind = formatArtistKind(l10n, facts.kind))
        flow->addWidget(artistFact(GlassGlyph::person, l10n.detailFactType, *kind, row));
    if (const std::optional<QString> span = formatArtistSpan(facts, l10n))
        flow->addWidget(artistFact(GlassGlyph::timer, l10n.detailFactYears, *span, row));
    if (facts.placeOfBirth && !facts.placeOfBirth->isEmpty())
        flow->addWidget(artistFact(GlassGlyph::home, l10n.detailFactPlaceOfBirth, *facts.placeOfBirth, row));
    if (facts.realName && !facts.realName->isEmpty())
        flow->addWidget(artistFact(GlassGlyph::info, l10n.detailFactRealName, *facts.realName, row));
    // Asking the layout for its count covers all five conditions at once. The row has no parent
    // yet, so it is deleted here or it would leak.
    if (flow->count() == 0) {
        delete row;
        return nullptr;
    }
    return row;
}

QWidget *buildArtistGenresRow(const QStringList &genres, qreal rowWidth)
{
    QStringList shown;
    // Genres are formatted first and dropped if nothing is left, so a list of only such entries
    // gives null just like an empty list.
    for (const QString &genre : genres)
        if (const QString formatted = formatArtistGenre(genre); !formatted.isEmpty())
            shown << formatted;
    if (shown.isEmpty())
        return nullptr;
    const AppLocalizations &l10n = appLocalizations();
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("artist-genres-row"));
    // Uses the full genre names, so shortening a badge does not change what a screen reader gets.
    row->setAccessibleName(l10n.detailGenresSemantic(shown));
    row->setFocusPolicy(Qt::NoFocus);
    row->setContentsMargins(ArtistSectionTokens::padding, 12, ArtistSectionTokens::padding, 0);
    auto *flow = new FlowLayout(row, ArtistSectionTokens::genreSpacing);
    // The row's side padding and an allowance for the badge's own space come off the width: 320 -
    // 2 * 16 - 24 = 264. A row narrower than 56 gives a negative value, and each genre then
    // shrinks to "…".
    const qreal badgeWidth = rowWidth - 2 * ArtistSectionTokens::padding - ArtistSectionTokens::badgeAllowance;
    for (const QString &genre : shown) {
        auto *badge = new AppBadge(genre, row);
        badge->setObjectName(QStringLiteral("artist-genre-") + genre);
        // Only a copy of the font is changed, to measure the label at 12 pixels in demi-bold; the
        // badge's own font is left alone.
        QFont font = badge->font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        const QString fitted = fitArtistGenreLabel(genre, font, badgeWidth);
        // The first badge is replaced before it enters the layout. The new one is again named
        // after the full genre, so the name does not depend on the width.
        if (fitted != genre) {
            delete badge;
            badge = new AppBadge(fitted, row);
            badge->setObjectName(QStringLiteral("artist-genre-") + genre);
        }
        flow->addWidget(badge);
    }
    return row;
}

QWidget *buildArtistAliasesSection(const QStringList &aliases)
{
    if (aliases.isEmpty())
        return nullptr;
    const AppLocalizations &l10n = appLocalizations();
    auto *card = new GlassSurface(GlassShape::superellipse(12));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    // The separator comes from the translations because lists are not joined with the same sign in
    // every language.
    auto *text = new GlassLabel(aliases.join(l10n.detailListSeparator.toString()), ArtistSectionTokens::textSize);
    text->setLines(GlassLabel::Lines::wrap);
    text->setAlpha(ArtistSectionTokens::aliasesAlpha);
    text->setParent(card);
    column->addWidget(text);
    QWidget *section = detailSection(l10n.detailAlsoKnownAs, detailPadded(card, 0));
    section->setObjectName(QStringLiteral("artist-aliases-section"));
    return section;
}

}
