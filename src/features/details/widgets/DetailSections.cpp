/*
 * Builds the blocks that detail pages stack in their columns: titled sections, card rails, meta
 * lines, chips and empty notes. Each function returns a new widget without a parent, which the
 * caller has to place in a layout or otherwise own. A widget passed in is reparented into the new
 * box and lives and dies with it. The rail and the synopsis both finish in detailSection, so they
 * share its header and spacing.
 */
#include "DetailSections.h"

#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/BidiText.h"
#include "core/models/MediaItem.h"
#include "core/navigation/OpenMediaItem.h"
#include "core/widgets/buttons/Badges.h"
#include "core/widgets/media/CardPreview.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/media/HorizontalMediaRail.h"
#include "core/widgets/pages/FlowLayout.h"
#include "features/details/controllers/MediaPlayActions.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassGlyphView.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QtMath>

namespace zel {

// The child is reparented without a check, so it must not be null here, unlike in detailPadded.
QWidget *detailSection(const QString &title, QWidget *child, const QString &actionLabel, std::function<void()> onAction,
                       SectionHeaderActionRole role)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, DetailSectionTokens::gapAbove, 0, 0);
    column->setSpacing(0);
    // The header gets the same 16 side padding that detailPadded uses, while the child gets none:
    // a rail needs the full width, and other children bring their own padding.
    auto *header = new GlassSectionHeader(title, actionLabel, std::move(onAction), role, box);
    header->setContentsMargins(DetailSectionTokens::headerPadding, 0, DetailSectionTokens::headerPadding, 0);
    column->addWidget(header);
    column->addSpacing(DetailSectionTokens::gapAfterHeader);
    child->setParent(box);
    column->addWidget(child);
    return box;
}

QWidget *detailRail(const QString &title, const QList<MediaItem> &items, const QString &key)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    // The rail's ring room lies in the padding: the cards line up with the header.
    const int padding = DetailSectionTokens::railPadding - HorizontalMediaRailTokens::ringRoom;
    row->setContentsMargins(padding, 0, padding, 0);
    const qreal width = DetailSectionTokens::railCardWidth;
    // One shape has to serve the whole rail, as all cards share one height. The square fallback
    // also avoids calling first() on an empty list.
    const MediaShape shape = items.isEmpty() ? MediaShape::square : items.first().shape();
    // The height is worked out once at the holder's text scale and rounded up, so a fractional
    // card height is not cut off. The snap stride is one card plus the gap, so each snap step
    // moves by exactly one card.
    auto *rail = new HorizontalMediaRail(
        {.railId = key,
         .height = qCeil(GlassMediaCard::heightFor(shape, width, TextScale::of(holder))),
         .itemCount = int(items.size()),
         .itemWidth = width,
         .itemBuilder =
             [items, width, holder](int index) {
                 // The builder holds its own copy of the list, so it can make cards after the
                 // caller's list is gone. The index must lie within that list, which itemCount
                 // ensures by taking its size.
                 const MediaItem item = items.at(index);
                 // The tap can come after the page is destroyed; the guarded pointer then reads as
                 // null instead of dangling.
                 QPointer<QWidget> context(holder);
                 GlassMediaCard::Actions actions{.onTap = [context, item] { openMediaItem(context, item); }};
                 // An item without a play action leaves onPlay unset. It has to be filled in
                 // before the actions are moved into withMediaPreview below.
                 if (const std::optional<PlayAction> play = cardPlayAction(holder, items, index))
                     actions.onPlay = *play;
                 auto *card = new GlassMediaCard(item, width, withMediaPreview(std::move(actions), holder, items, index));
                 card->setObjectName(QStringLiteral("detail-card:") + item.id());
                 return card;
             },
         .snapStride = width + HorizontalMediaRailTokens::spacing},
        holder);
    // The same key names the rail, its focus section and its rail id, so two rails on one page
    // need different keys.
    rail->setObjectName(key);
    SectionFocusScope::attach(rail, key);
    row->addWidget(rail);
    return detailSection(title, holder);
}

QWidget *synopsisSection(const QString &description)
{
    auto *synopsis = new GlassLabel(description, DetailSectionTokens::synopsisSize);
    synopsis->setObjectName(QStringLiteral("detail-synopsis"));
    synopsis->setLines(GlassLabel::Lines::wrap);
    synopsis->setAlpha(DetailSectionTokens::synopsisAlpha);
    synopsis->setLayoutDirection(directionOfText(description, synopsis->layoutDirection()));
    // No top padding is asked for, because detailSection already leaves 12 under the header.
    return detailSection(appLocalizations().detailSynopsis, detailPadded(synopsis, 0));
}

QWidget *metaLine(const QStringList &parts, bool isExplicit)
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("detail-meta-line"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DetailSectionTokens::metaBadgeGap);
    auto *text = new GlassLabel(joinIsolated(parts, factSeparator(appLocalizations())), DetailSectionTokens::metaSize, QFont::Normal, line);
    text->setAlpha(DetailSectionTokens::metaAlpha);
    row->addWidget(text);
    if (isExplicit)
        row->addWidget(new ExplicitBadge(line));
    // The stretch takes the spare width, which keeps the badge right beside the text instead of
    // drifting to the far end.
    row->addStretch(1);
    return line;
}

QWidget *detailEmptyNote(GlassGlyph glyph, const QString &text)
{
    auto *note = new QWidget;
    auto *column = new QVBoxLayout(note);
    column->setContentsMargins(0, DetailSectionTokens::emptyNoteGap, 0, DetailSectionTokens::emptyNoteGap);
    column->setSpacing(8);
    // The icon is given a function of the theme rather than a fixed colour, so its colour can be
    // worked out from the theme it is handed.
    auto *icon = new GlassGlyphView(glyph, DetailSectionTokens::emptyIconSize, [](const GlassTheme &theme) {
        return GlassTheme::withAlpha(theme.onSurface, DetailSectionTokens::emptyIconAlpha);
    }, note);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *label = new GlassLabel(text, 15, QFont::Normal, note);
    label->setAlpha(DetailSectionTokens::emptyTextAlpha);
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    return note;
}

// The meta line must not be null, since it is reparented without a check. The side padding is set
// here because metaLine has no margins of its own.
QWidget *emptyTracklist(QWidget *meta)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("detail-empty-tracklist"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(DetailSectionTokens::headerPadding, 0, DetailSectionTokens::headerPadding, 0);
    column->setSpacing(0);
    meta->setParent(box);
    column->addWidget(meta);
    column->addWidget(detailEmptyNote(GlassGlyph::playlist, appLocalizations().detailNoTracks));
    return box;
}

// Null passes straight through, so calls can be nested: detailPadded(advisoryChips(codes), 12) is
// null for an empty list, and the scaffold then leaves it out of the column.
QWidget *detailPadded(QWidget *child, int top)
{
    if (!child)
        return nullptr;
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(DetailSectionTokens::headerPadding, top, DetailSectionTokens::headerPadding, 0);
    child->setParent(box);
    layout->addWidget(child);
    return box;
}

QWidget *advisoryChips(const QStringList &advisories)
{
    // Returning null rather than an empty box keeps a padded wrapper from leaving a blank gap on
    // the page.
    if (advisories.isEmpty())
        return nullptr;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("detail-advisories"));
    auto *flow = new FlowLayout(box, DetailSectionTokens::chipSpacing);
    // Chips follow the order of the list, and a code listed twice gets two chips.
    for (const QString &code : advisories)
        flow->addWidget(new AdvisoryChip(code, box));
    return box;
}

}
